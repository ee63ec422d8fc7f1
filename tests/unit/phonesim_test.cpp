// The stand-in tool, driven through the shell as the program drives it.
#include <gtest/gtest.h>

#include "common/shell_run.h"
#include "common/temp_dir.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "core/phonedata/backup.h"
#include "core/phonedata/sms_backup.h"

namespace {

// Drives the phone simulator executable through a shell, the way the program drives the real
// gammu, and checks its standard output, exit status, persisted state, log and written files. The
// PhoneSim fixture turns each call into one shell line run in the test's folder. That line points
// the simulator's state and log into that folder, sends standard error to /dev/null unless
// Questions redirects it, and gives empty standard input unless the arguments already redirect it.
// State persists from call to call within a test, so the order of calls matters: later calls see
// the alarms, codes, messages and logos set by earlier ones. Some tests compare against an
// installed real gammu, and others read the simulator's files back through the program's own
// phone-data readers.
const std::string kPhoneData = PHONEDATA_DIR;

// Fixture for every test here; dir_, inherited from TempDirTest, is both the working directory of
// each shell line and the home of the simulator's state and log.
class PhoneSim : public quorvel::test::TempDirTest {
 protected:
  // Only standard output lands in out, since standard error is redirected inside the shell line;
  // code is the exit status as RunShell reports it.
  struct Result {
    std::string out;
    int code;
  };

  // Runs `gammu ARGS` with its state and log in the test's folder.
  Result Gammu(const std::string& args, const std::string& env = "") {
    // Environment assignments placed before the program apply to that one command only, and env is
    // spliced in the same way, e.g. "PHONESIM_SILENT=1". Standard input becomes /dev/null unless
    // args already contain " < ", so a command that asks questions meets end of input at once.
    // With args "nothing --identify" the line is: cd 'D' && PHONESIM_STATE='D/state'
    // PHONESIM_LOG='D/log' then the program path, the args, 2>/dev/null and </dev/null. When args
    // contain "; cat file", the trailing redirections and the reported status belong to the last
    // command.
    const std::string line = "cd '" + dir_ + "' && PHONESIM_STATE='" + dir_ + "/state' PHONESIM_LOG='" + dir_ +
                             "/log' " + env + " " PHONESIM_DIR "/" + program_ + " " + args + " 2>" + errorsTo_ +
                             (args.find(" < ") == std::string::npos ? " </dev/null" : "");
    // The shell's result is copied field by field into the fixture's smaller Result.
    const quorvel::test::ShellResult ran = quorvel::test::RunShell(line);
    return {ran.out, ran.code};
  }

  // What the call wrote on standard error, given these answer lines.
  std::string Questions(const std::string& args, const std::string& answers, int* code = nullptr) {
    // The redirect target must change before Gammu builds its line. It is put back right
    // afterwards, so later calls discard standard error again. The "errors" file is overwritten by
    // each redirected call, so the read below sees only this call's questions.
    errorsTo_ = dir_ + "/errors";
    const Result r = Answered(args, answers);
    errorsTo_ = "/dev/null";
    if (code) *code = r.code;
    return File("errors");
  }
  // Where each shell line sends standard error; only Questions points it at a file, and only for
  // one call.
  std::string errorsTo_ = "/dev/null";
  std::string program_ = "gammu";  // or its other name, gammu-detect

  // The same, with these answer lines on standard input.
  Result Answered(const std::string& args, const std::string& answers) {
    // The answers file is named relatively because the shell line first changes into dir_. The " <
    // " this adds also stops Gammu from appending </dev/null.
    Write("answers", answers);
    return Gammu(args + " < answers");
  }

  // Whole log as bytes; a log that was never written comes back as an empty string.
  std::string Log() {
    std::ifstream in(dir_ + "/log", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // Any file in the test's folder, read whole in binary mode; a missing file gives an empty
  // string.
  std::string File(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Binary mode keeps bytes such as carriage returns and NULs exact. The temporary stream replaces
  // any earlier file and is closed at the end of the statement, before the next shell call reads
  // it.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
};

// The drawing: a title line, then `rows` lines of `width` "#" or blank, every
// line ended by carriage return and line feed.
// A title line, then one line per row of pixels, each ended by `end`.
void ExpectDrawing(const std::string& out, int width, int rows, const std::string& end = "\n") {
  // The title ends at the first terminator; for "\r\n" this is the carriage return.
  const std::size_t titleEnd = out.find(end);
  ASSERT_NE(titleEnd, std::string::npos);
  // The first line feed must be the last byte of that terminator; with "\r\n" and titleEnd 10, it
  // must sit at 11. This proves no bare line feed splits the title.
  EXPECT_EQ(out.find('\n'), titleEnd + end.size() - 1) << "a line feed inside the title";
  const std::string title = out.substr(0, titleEnd),
                    size = ", width " + std::to_string(width) + ", height " + std::to_string(rows);
  // The title must end in the size, e.g. ", width 84, height 48", and hold something before it.
  EXPECT_TRUE(title.size() > size.size() && title.compare(title.size() - size.size(), size.size(), size) == 0) << title;
  const std::string body = out.substr(titleEnd + end.size());
  // Each row is width pixels plus its terminator: 84 + 2 = 86 bytes with "\r\n", so 48 rows make a
  // body of exactly 4128 bytes.
  const std::size_t stride = width + end.size();
  ASSERT_EQ(body.size(), static_cast<std::size_t>(rows) * stride);
  for (int y = 0; y < rows; ++y) {
    const std::string row = body.substr(y * stride, stride);
    EXPECT_EQ(row.substr(width), end) << "row " << y;
    // Only "#" and blank may precede the terminator. Its first byte is the first other character,
    // so that byte must sit at index width.
    EXPECT_EQ(row.find_first_not_of("# "), static_cast<std::size_t>(width)) << "row " << y;
  }
  // A drawing with no pixel set is refused; the size check rules out trivially short output. The
  // smallest drawing here, 72 by 14 with "\n", has a 1022-byte body plus its title.
  EXPECT_NE(body.find('#'), std::string::npos);
  EXPECT_GT(out.size(), 1000u);
}

// Each command line the pages send must exit 0 and print the given fragment. The word "nothing"
// sits in the first position, where the debug test places its words. Trailing blanks in several
// lines check that extra spaces are accepted.
TEST_F(PhoneSim, AnswersTheCommandLinesThePagesSend) {
  struct Case {
    const char* args;
    const char* contains;
  };
  const Case cases[] = {
      {"--version", "Quorvel phone simulator"},
      {"nothing --identify", "Manufacturer         : Nokia\n"},
      {"nothing --getdisplaystatus ", "Unread SMS"},
      {"nothing --getprofile 1 1", "1. \"General\" (active)\n"},
      {"nothing --getprofile 2 3", "3. \"Meeting\""},
      {"nothing --getsecuritystatus ", "Waiting for PIN.\n"},
      {"nothing --getfmstation 1 2", "Station 2: \"Radio Due\", 91.70 MHz\n"},
      {"nothing --getdatetime ", "Phone time is "},
      {"nothing --getalarm ", "Alarm time           : 07:30\n"},
      {"nothing --nokianetmonitor 1", "Netmonitor test 1:"},
      {"nothing --nokiagetoperatorname ", "Operator code        : 222 01\n"},
      {"nothing --nokianetmonitor36 ", "counters cleared"},
      {"nothing --nokiasetvibralevel 20", "Vibra level set to 20."},
      {"nothing --nokiagetvoicerecord 1", "Voice record 1"},
      {"nothing --getfilesystem ", "Gallery"},
      {"nothing --nokiaselftests ", "Display test"},
      {"nothing --nokiasetphonemenus ", "Extra menus enabled."},
      {"nothing --getsmsfolders  ", "1. \"                         Inbox\", phone memory, Inbox folder\n"},
      {"nothing --getsms 1 1 2", "Location 2, folder \"Inbox\""},
      {"nothing --getallsms  ", "5 SMS parts in 5 SMS sequences"},
      {"nothing --geteachsms  ", "Folder 3 \"Sent items\": 1 message(s)"},
      {"nothing --gettodo 1 2", "Text                 : \"Back up the phone\""},
      {"nothing --getallcalendar  ", "Text                 : \"Project review\""},
      {"nothing --getcategory PHONEBOOK 1 1", "Name                 : \"Family\""},
      {"nothing --getallcategory TODO", "3 categories"},
      {"nothing --getmemory ME 1 1", "Name                 : \"Home\""},
      {"nothing --getmemory SM 3 3", "Empty entry\n\n1 entries empty, 0 entries filled\n"},
      {"nothing --getwapbookmark 1 1  ", "Address              : \"http://www.debian.org/\""},
      {"nothing --getwapsettings 2 2  ", "Bearer               : CSD"},
      {"nothing --getringtoneslist  ", "1. \"Nokia tune\""},
      {"nothing --getringtone  1  ", "Nokia tune:d=4,o=5,b=225:"},
      {"nothing --getphoneringtone  2   ", "Phone ringtone 2: \"Ring ring\""},
  };
  // Failures print the arguments and the whole output, so one bad case does not hide the others.
  for (const Case& c : cases) {
    const Result r = Gammu(c.args);
    EXPECT_EQ(r.code, 0) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.contains), std::string::npos) << c.args << " printed:\n" << r.out;
  }
}

// Each change is written to the state and read back by a later, separate process.
TEST_F(PhoneSim, ChangesPersistAndResetsBringTheSeedBack) {
  EXPECT_EQ(Gammu("nothing --setalarm 06 45").out, "");
  EXPECT_NE(Gammu("nothing --getalarm ").out.find("06:45"), std::string::npos);

  // A wrong PIN gives status 123 and leaves the phone waiting; the seeded code is then accepted
  // silently and clears the request.
  EXPECT_EQ(Gammu("nothing --entersecuritycode PIN 0000").code, 123);
  EXPECT_EQ(Gammu("nothing --entersecuritycode PIN 1234").out, "");
  EXPECT_EQ(Gammu("nothing --getsecuritystatus").out, "Nothing to enter.\n");

  Gammu("nothing --nokiasetoperatorname 310 410");
  EXPECT_NE(Gammu("nothing --nokiagetoperatorname").out.find("310 410"), std::string::npos);
  // A factory reset brings back both the seeded alarm, 07:30, and the seeded operator code, 222
  // 01, replacing the values set above.
  Gammu("nothing --resetphonesettings FACTORY");
  EXPECT_NE(Gammu("nothing --getalarm").out.find("07:30"), std::string::npos);
  EXPECT_NE(Gammu("nothing --nokiagetoperatorname").out.find("222 01"), std::string::npos);

  // The seeded clock runs an hour behind; once set, it follows the PC.
  Gammu("nothing --setdatetime");
  // Local time is formatted as month, day, hour and minute, the part of the phone's time line that
  // must match once the clock follows the PC.
  const std::time_t now = std::time(nullptr);
  char minute[32];
  std::strftime(minute, sizeof minute, "%b %d %H:%M", std::localtime(&now));
  EXPECT_NE(Gammu("nothing --getdatetime").out.find(minute), std::string::npos);
}

// One line each, with the tool's exit status: 2 for bad usage, 124 for a
// location out of range, 128 (in the tool's words) for a file it cannot
// open, 136 for a file of no format it knows, 255 where the tool exits -1.
TEST_F(PhoneSim, BadArgumentsGetOneErrorLine) {
  // Each bad command with the exit status the tool gives for it; see the comment above the test
  // for what each number means.
  struct Case {
    const char* args;
    int status;
  };
  const Case bad[] = {
      {"nothing", 2},
      {"nothing --getprofile", 2},
      {"nothing --getprofile x 2", 2},
      {"nothing --getprofile 1 99", 124},
      {"nothing --getfmstation 3 1", 124},
      {"nothing --setalarm 24 00", 2},
      {"nothing --setalarm 7", 2},
      {"nothing --entersecuritycode PIN3 1", 2},
      {"nothing --entersecuritycode PIN", 2},
      {"nothing --resetphonesettings NONE", 2},
      {"nothing --reset WARM", 2},
      {"nothing --nokianetmonitor", 2},
      {"nothing --nokiasetvibralevel loud", 2},
      {"nothing --getsms folder 1 1", 2},
      {"nothing --getsms 9 1 1", 2},
      {"nothing --gettodo  ", 2},
      {"nothing --getmemory XX 1 1", 2},
      {"nothing --getmemory ON 1 5", 124},
      {"nothing --getcategory OTHER 1 1", 2},
      {"nothing --getbitmap CALLER logo.nlm", 2},
      {"nothing --getbitmap STARTUP logo.gif", 136},
      {"nothing --setbitmap STARTUP missing.nlm", 128},
      {"nothing --copybitmap missing.nlm", 128},
      {"nothing --getringtone  x  ", 2},
      {"nothing --setringtone missing.txt", 128},
      {"nothing --copyringtone missing.txt x.rtt RTTL", 128},
      {"nothing --nokiacomposer", 2},
      {"nothing --sendsms TEXT", 2},
      {"nothing --sendsms TEXT +1 '(555)' 0100", 2},
      {"nothing --sendsms TEXT 123 -validity FOREVER", 255},
  };
  // A file that cannot be opened prints the tool's exact sentence; every other refusal starts with
  // "Error: ". In both cases the output is exactly one line.
  for (const Case& c : bad) {
    const Result r = Gammu(c.args);
    EXPECT_EQ(r.code, c.status) << c.args;
    if (c.status == 128)
      EXPECT_EQ(r.out, "Can not open specified file.\n") << c.args;
    else
      EXPECT_EQ(r.out.rfind("Error: ", 0), 0u) << c.args << " printed:\n" << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args;
  }
  // An unknown command is bad usage, with the tool's status for it.
  const Result unknown = Gammu("nothing --nosuchoption");
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.out, "Error: unknown command \"--nosuchoption\".\n");
}

TEST_F(PhoneSim, DebugWordsChatterOnlyOnStandardError) {
  // Reference output with "nothing" in the first position. Each debug word there must leave
  // standard output byte for byte the same, since anything they add goes to the discarded standard
  // error.
  const std::string plain = Gammu("nothing --identify").out;
  for (const char* word : {"text", "textall", "errors", "binary"})
    EXPECT_EQ(Gammu(std::string(word) + " --identify").out, plain) << word;
}

// Environment switches make the simulator fail or answer in set ways: SILENT prints nothing, BYTES
// prints exactly that many bytes, FROM_FILE replays a file, and ERROR prints its message with
// status 1.
TEST_F(PhoneSim, FailuresOnDemand) {
  EXPECT_EQ(Gammu("--version", "PHONESIM_SILENT=1").out, "");
  EXPECT_EQ(Gammu("--version", "PHONESIM_BYTES=1001").out.size(), 1001u);
  // The relative name works because the shell line runs in dir_.
  std::ofstream(dir_ + "/answer") << "line one\nline two\n";
  EXPECT_EQ(Gammu("nothing --identify", "PHONESIM_FROM_FILE=answer").out, "line one\nline two\n");
  const Result error = Gammu("nothing --identify", "PHONESIM_ERROR='No phone found.'");
  EXPECT_EQ(error.out, "No phone found.\n");
  EXPECT_EQ(error.code, 1);
  // Only the named option is affected.
  EXPECT_NE(Gammu("nothing --identify", "PHONESIM_ONLY=--version PHONESIM_SILENT=1").out, "");
}

TEST_F(PhoneSim, LogRecordsTheShellLineAndArguments) {
  // The shell quotes make 'two words' one argument, and the redirect to gammu.tmp keeps standard
  // output out of the result.
  Gammu("text --identify 'two words' > gammu.tmp");
  const std::string log = Log();
  // Each run is logged as "call", then one "arg" line per argument starting with the program path,
  // with the quoted words arriving as a single argument.
  EXPECT_NE(log.find("call\narg\t" PHONESIM_DIR "/gammu\narg\ttext\narg\t--identify\narg\ttwo words\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("cwd\t" + dir_ + "\n"), std::string::npos) << log;
  // The log also records the shell line as run, with the redirections Gammu appended.
  EXPECT_NE(log.find(" --identify 'two words' > gammu.tmp 2>/dev/null </dev/null\n"), std::string::npos) << log;
  // Standard input was /dev/null, so its logged content is empty before "end".
  EXPECT_NE(log.find("stdin\t\nend\n"), std::string::npos) << log;
}

TEST_F(PhoneSim, LogoDrawingsHaveTheirExactGeometry) {
  // The drawing goes to gammu.tmp and reaches the result through cat, so the status checked is
  // cat's.
  const Result startup = Gammu("nothing --getbitmap STARTUP logo.nlm  >gammu.tmp; cat gammu.tmp");
  EXPECT_EQ(startup.code, 0);
  ExpectDrawing(startup.out, 84, 48);
  // The operator logo is 72 by 14 and its title names the seeded network.
  const Result op = Gammu("nothing --getbitmap OPERATOR logo-op.nlm ");
  ExpectDrawing(op.out, 72, 14);
  EXPECT_NE(op.out.find("network 222 01"), std::string::npos);
  // The downloaded file drawn again, as after a download.
  const auto rows = [](const std::string& drawing) { return drawing.substr(drawing.find('\n')); };
  EXPECT_EQ(rows(Gammu("nothing --copybitmap logo-op.nlm").out), rows(op.out));
  ExpectDrawing(Gammu("nothing --copybitmap logo.nlm").out, 84, 48);
  // Playing a system whose tool ends lines with a carriage return too.
  ExpectDrawing(Gammu("nothing --copybitmap logo.nlm", "PHONESIM_CRLF=1").out, 84, 48, "\r\n");
}

// Each logo kind goes from the phone to a .nlm file, then to a bitmap, then to a .txt name, then
// back to .nlm. The last file must equal the first byte for byte.
TEST_F(PhoneSim, LogoFormatsRoundTripEveryPixel) {
  for (const char* kind : {"STARTUP", "OPERATOR"}) {
    SCOPED_TRACE(kind);
    const std::string k = kind;
    Gammu("nothing --getbitmap " + k + " a.nlm");
    EXPECT_EQ(Gammu("nothing --copybitmap a.nlm b.bmp " + k).code, 0);
    // A written .bmp starts with the bitmap magic "BM".
    EXPECT_EQ(File("b.bmp").substr(0, 2), "BM");
    EXPECT_EQ(Gammu("nothing --copybitmap b.bmp c.txt " + k).code, 0);
    EXPECT_EQ(Gammu("nothing --copybitmap c.txt d.nlm " + k).code, 0);
    EXPECT_EQ(File("d.nlm"), File("a.nlm"));
    // Same pixels; a bitmap says it is a startup logo, as the tool reads one.
    const auto rows = [](const std::string& drawing) { return drawing.substr(drawing.find('\n')); };
    // Pixels drawn from the phone's file are the reference that every converted file must match.
    const std::string drawing = Gammu("nothing --copybitmap a.nlm").out;
    EXPECT_EQ(rows(Gammu("nothing --copybitmap b.bmp").out), rows(drawing));
    EXPECT_EQ(rows(Gammu("nothing --copybitmap c.txt").out), rows(drawing));
    // Converting to a .txt name still writes a bitmap; only the title of its drawing may differ.
    EXPECT_EQ(File("c.txt").substr(0, 2), "BM") << "a bitmap, as the tool writes it";
  }
}

TEST_F(PhoneSim, UploadedLogosComeBackAndFailuresSaySo) {
  // A 72 by 14 operator drawing with CRLF ends: even rows blank, odd rows all "#", so any row
  // swapped or shifted shows up.
  std::string drawing = "my logo\r\n";
  for (int y = 0; y < 14; ++y) drawing += std::string(72, y % 2 ? '#' : ' ') + "\r\n";
  Write("mine.txt", drawing);
  // Standard output goes through gammu.tmp and cat; an empty result means the upload printed
  // nothing.
  EXPECT_EQ(Gammu("nothing --setbitmap OPERATOR mine.txt '310 410' >gammu.tmp; cat gammu.tmp").out, "");
  // Read back with CRLF so its line ends match the uploaded text; comparing from the first "\r\n"
  // skips the title.
  std::string back = Gammu("nothing --getbitmap OPERATOR logo-op.nlm", "PHONESIM_CRLF=1").out;
  EXPECT_EQ(back.substr(back.find("\r\n")), drawing.substr(drawing.find("\r\n")));
  EXPECT_NE(back.find("network 310 410"), std::string::npos);
  // 0000 is refused as a network code, and the refusal prints something.
  EXPECT_NE(Gammu("nothing --setbitmap OPERATOR mine.txt 0000").out, "");
  // The network code is one argument: split in two, the second is refused.
  EXPECT_NE(Gammu("nothing --setbitmap OPERATOR mine.txt 310 410").out, "");
  // An empty logo file and a missing file argument are each refused with some output.
  Write("empty.nlm", "");
  EXPECT_NE(Gammu("nothing --setbitmap STARTUP empty.nlm").out, "");
  EXPECT_NE(Gammu("nothing --setbitmap STARTUP ").out, "");
}

TEST_F(PhoneSim, RingtonesConvertBothWaysAndUpload) {
  // RTTTL text mixing durations, dotted notes, sharps, octaves 5 to 7 and a pause, with a blank
  // before the colon.
  Write("tune.txt", "Tune :d=8,o=5,b=140:c,d,e,f#.,g6,a.,b,4c6,16p,2a#7\n");
  EXPECT_EQ(Gammu("nothing --copyringtone tune.txt tune.rtt RTTL").code, 0);
  // As the tool writes it: the most used duration and octave, the style, "h" for B.
  EXPECT_EQ(File("tune.rtt"), "Tune:d=8,o=5,s=N,b=140:c,d,e,f#.,g6,a.,h,4c6,16p,2a#7\n");
  // Converting the tool's own text form again must change nothing.
  EXPECT_EQ(Gammu("nothing --copyringtone tune.rtt again.rtt RTTL").code, 0);
  EXPECT_EQ(File("again.rtt"), File("tune.rtt"));
  // The tool's binary form: its header and name, its frame, its ending.
  EXPECT_EQ(Gammu("nothing --copyringtone tune.txt tune.bin BINARY").code, 0);
  const std::string binary = File("tune.bin");
  // The expected bytes are built with an explicit length of 17 because they contain NULs, which
  // would end a plain string literal.
  EXPECT_EQ(binary.substr(0, 17), std::string("\0\0\x0C\x01\x2CTune\0\0\x02\xFC\x09\x00\x0A\x01", 17));
  // The first note, an eighth c at 140 beats: a unit of silence, then 25 units of c.
  EXPECT_EQ(binary.substr(17, 4), std::string("\x40\x01\x7E\x19", 4));
  // The frame's last two bytes end the tune.
  EXPECT_EQ(binary.substr(binary.size() - 2), "\x07\x0B");
  // Read back as the tool reads it: continuous notes at the tempo that fits.
  EXPECT_EQ(Gammu("nothing --copyringtone tune.bin back.rtt RTTL").code, 0);
  // The binary holds no style, so the text read back has no "s=" field; only its start with the
  // name and a duration is fixed.
  EXPECT_EQ(File("back.rtt").rfind("Tune:d=", 0), 0u) << File("back.rtt");
  EXPECT_EQ(File("back.rtt").find("s="), std::string::npos) << File("back.rtt");
  // The composer view takes the text form only, as the tool's does.
  const Result composerOfBinary = Gammu("nothing --nokiacomposer tune.bin");
  EXPECT_EQ(composerOfBinary.code, 2);
  EXPECT_EQ(composerOfBinary.out, "It can be RTTL ringtone only used with this option\n");
  // Each note is written as duration, optional dot, sharp, letter and octave. Traced from the
  // expectation: "c" at o=5 is "8c1", "g6" is "8g2", "2a#7" is "2#a3", and "16p" becomes "16-".
  EXPECT_EQ(Gammu("nothing --nokiacomposer tune.txt").out,
            "Ringtone \"Tune\", tempo 140 beats per minute\n8c1 8d1 8e1 8.#f1 8g2 8.a1 8b1 4c2 16- 2#a3\n");

  // The shell joins 'Rock'\''n'\''Roll' into Rock'n'Roll, a single word; "mix" follows as a
  // separate argument, and both end up in the stored name.
  EXPECT_EQ(
      Gammu("nothing --setringtone tune.txt  -location 3  -scale  -name 'Rock'\\''n'\\''Roll' mix >gammu.tmp").code, 0);
  // Location 3 now returns the uploaded tune under that name, in the tool's text form with its
  // style field.
  EXPECT_NE(Gammu("nothing --getringtone  3  ").out.find("Rock'n'Roll mix:d=8,o=5,s=N,b=140:c,d"), std::string::npos);
  // Location 9 is out of range for an upload and counts as bad usage.
  EXPECT_EQ(Gammu("nothing --setringtone tune.txt  -location 9").code, 2);
  Write("bad.txt", "no notes here");
  // A file with no recognisable notes is reported with the unknown-format status 136.
  EXPECT_EQ(Gammu("nothing --setringtone bad.txt").code, 136);
}

TEST_F(PhoneSim, MessagesAreSentSavedAndLogged) {
  // UTF-8 text with a two-byte and a four-byte character and a line break, with no final newline.
  Write("sms.txt", "Ciao \xC3\xA8 \xF0\x9F\x98\x80\nsecond line");
  const Result sent = Gammu("nothing --sendsms TEXT +390123  -flash  -report  -validity MAX < sms.txt");
  EXPECT_EQ(sent.code, 0);
  EXPECT_EQ(sent.out.rfind("Sending SMS 1/1....waiting for network answer..OK", 0), 0u) << sent.out;
  // Folder 3, Sent items, location 2: the sent message is stored there with its text unchanged.
  const std::string sentFolder = Gammu("nothing --getsms 3 2 2").out;
  EXPECT_NE(sentFolder.find("Ciao \xC3\xA8 \xF0\x9F\x98\x80\nsecond line"), std::string::npos) << sentFolder;
  EXPECT_NE(sentFolder.find("Status               : Sent"), std::string::npos);
  // In the log the line break of standard input appears as the two characters backslash and n, so
  // each log record stays on one line.
  EXPECT_NE(Log().find("stdin\tCiao \xC3\xA8 \xF0\x9F\x98\x80\\nsecond line\nend\n"), std::string::npos) << Log();

  // Storing is its own command: nothing is sent, the flags stay with it.
  const Result saved = Gammu("nothing --savesms TEXT -sender +390123   -read    < sms.txt");
  EXPECT_EQ(saved.code, 0);
  EXPECT_EQ(saved.out.find("Sending"), std::string::npos) << saved.out;
  const std::string drafts = Gammu("nothing --getsms 4 1 1").out;
  EXPECT_NE(drafts.find("Status               : Read"), std::string::npos) << drafts;
  EXPECT_NE(drafts.find("+390123"), std::string::npos) << drafts;
  // Each command refuses the other's flags.
  EXPECT_EQ(Gammu("nothing --sendsms TEXT +390123 -read < sms.txt").code, 2);
  EXPECT_EQ(Gammu("nothing --savesms TEXT -sender +390123 -report < sms.txt").code, 2);
  EXPECT_EQ(Gammu("nothing --savesms TEXT -sender +390123 -validity MAX < sms.txt").code, 2);

  // 400 characters need three parts. With -len 160 only one part is sent.
  Write("long.txt", std::string(400, 'x'));
  EXPECT_NE(Gammu("nothing --sendsms TEXT 123 -validity DAY < long.txt").out.find("Sending SMS 3/3"),
            std::string::npos);
  EXPECT_NE(Gammu("nothing --sendsms TEXT 123 -len 160 -validity DAY < long.txt").out.find("1/1"), std::string::npos);
}

TEST_F(PhoneSim, RestoreBringsBackWhatTheBackupHeld) {
  // Answers "no" to deleting and ALL to the folders, so the five seeded messages are backed up and
  // kept.
  Answered("nothing --backupsms smsback.txt", "no\nALL\n");
  Write("sms.txt", "one more");
  // The extra sent message brings the phone to six parts.
  Gammu("nothing --sendsms TEXT 123 -validity MAX < sms.txt");
  EXPECT_NE(Gammu("nothing --getallsms").out.find("6 SMS parts"), std::string::npos);
  // Restoring messages adds the chosen ones.
  EXPECT_NE(Answered("nothing --restoresms smsback.txt", "yes\nno\nNONE\n").out.find("Restored 1 messages"),
            std::string::npos);
  EXPECT_NE(Gammu("nothing --getallsms").out.find("7 SMS parts"), std::string::npos);
  // Files that are no backup of phone data: the tool's words and statuses.
  for (const char* file : {"smsback.txt", "junk.txt"}) {
    Write("junk.txt", "hello\n");
    const Result r = Answered(std::string("nothing --restore ") + file, "ALL\n");
    EXPECT_EQ(r.code, 136) << file;
    EXPECT_EQ(r.out, "File format not supported by Gammu.\n") << file;
  }
  const Result missing = Gammu("nothing --restore missing.txt");
  EXPECT_EQ(missing.code, 128);
  EXPECT_EQ(missing.out, "Can not open specified file.\n");

  // The tool's backup format, with the checksum it checks.
  Answered("nothing --backup settback.txt", "no\nALL\n");
  const std::string backup = File("settback.txt");
  EXPECT_EQ(backup.rfind("; This file format was designed for Gammu", 0), 0u) << backup;
  for (const char* part : {"\r\n[Backup]\r\n", "\r\n[PhonePBK001]\r\nLocation = 001\r\n",
                           "Entry01Text = \"Home\"\r\nEntry01TextUnicode = 0048006F006D0065\r\n", "\r\n[SIMPBK001]\r\n",
                           "\r\n[Calendar001]\r\n", "\r\n[TODO001]\r\n", "Text = \"Buy a new charger\"\r\n",
                           "\r\n[WAPBookmark001]\r\n", "\r\n[Checksum]\r\nMD5="})
    EXPECT_NE(backup.find(part), std::string::npos) << part;
  // The whole fragment must start where the first SIM section does. This proves its Location line
  // is followed directly by the first number, with no category line between them.
  EXPECT_EQ(backup.find("SIMPBK001]\r\nLocation = 001\r\nEntry00Type = NumberGeneral\r\n"), backup.find("SIMPBK001]"))
      << "a SIM entry has no category";

  // A changed backup: the tool's question about the checksum comes first.
  // (The text's hex Unicode form is what counts when both are there.)
  const auto hex = [](const std::string& text) {
    std::string out;
    char piece[8];
    // Four hex digits and the terminating NUL fit in the eight-byte piece.
    for (unsigned char c : text) std::snprintf(piece, sizeof piece, "00%02X", c), out += piece;
    return out;
  };
  std::string changed = backup;
  // Both texts are 17 characters long, so only the hex Unicode line changes, while the plain Text
  // line and the stored checksum stay as written.
  changed.replace(changed.find(hex("Buy a new charger")), hex("Buy a new charger").size(), hex("Buy a new cable!!"));
  Write("backup.txt", changed);
  // The first answer, yes, goes to the checksum question; its text must open the captured standard
  // error.
  const std::string asked = Questions("nothing --restore backup.txt", "yes\nno\nALL\n");
  EXPECT_EQ(asked.rfind("Checksum in backup file do not match (original: ", 0), 0u) << asked;
  // The to-do now holds the changed hex text, although the plain Text line still says "charger".
  EXPECT_NE(Gammu("nothing --gettodo 1 1").out.find("Buy a new cable!!"), std::string::npos);
  // The backup as written restores without that question, replacing what changed.
  Write("backup.txt", backup);
  // For the unchanged file the answers start with the next question, since no checksum question is
  // asked.
  EXPECT_EQ(Questions("nothing --restore backup.txt", "no\nALL\n").find("Checksum"), std::string::npos);
  EXPECT_NE(Gammu("nothing --gettodo 1 1").out.find("Buy a new charger"), std::string::npos);
  // Unicode form: UTF-16 with its byte-order mark, read back the same.
  Answered("nothing --backup wide.txt", "yes\nALL\n");
  EXPECT_EQ(File("wide.txt").substr(0, 4), std::string("\xFE\xFF\0;", 4));
  // The changed 8-bit backup goes in first, so the phone's to-do differs from the one in the
  // Unicode file.
  Write("backup.txt", changed);
  Questions("nothing --restore backup.txt", "yes\nno\nALL\n");
  // The Unicode file restores without a checksum question and brings "charger" back, proving the
  // UTF-16 file was read.
  EXPECT_EQ(Questions("nothing --restore wide.txt", "no\nALL\n").find("Checksum"), std::string::npos);
  EXPECT_NE(Gammu("nothing --gettodo 1 1").out.find("Buy a new charger"), std::string::npos);
}

// The tool's questions, in its words and order, on standard error; the
// answers from standard input.
TEST_F(PhoneSim, BackupsAskBeforeTheyActAndEndWithoutAnswers) {
  // Starts at -1 so an unset status cannot pass for 0.
  int code = -1;
  // no to deleting, yes to Inbox, ONLY to Outbox. ONLY takes this folder and answers no for all
  // later folders, which is why they print "NO (always)".
  const std::string asked = Questions("nothing --backupsms smsback.txt", "no\nyes\nONLY\n", &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(asked,
            "Delete each sms after backup? (yes/no/ALL/ONLY/NONE) "
            "Backup sms from folder \"Inbox\"? (yes/no/ALL/ONLY/NONE) "
            "Backup sms from folder \"Outbox\"? (yes/no/ALL/ONLY/NONE) "
            "Backup sms from folder \"Sent items\"? (yes/no/ALL/ONLY/NONE) NO (always)\n"
            "Backup sms from folder \"Drafts\"? (yes/no/ALL/ONLY/NONE) NO (always)\n");
  // Each answer read from standard input is logged in order.
  EXPECT_NE(Log().find("answer\tno\nanswer\tyes\nanswer\tONLY\n"), std::string::npos) << Log();
  // The tool's SMS backup format: a section a message.
  const std::string backup = File("smsback.txt");
  EXPECT_EQ(backup.rfind("; This file format was designed for Gammu", 0), 0u) << backup;
  EXPECT_NE(backup.find("[SMSBackup000]\n"), std::string::npos) << backup;
  EXPECT_NE(backup.find("Folder = 1\n"), std::string::npos);
  EXPECT_EQ(backup.find("Folder = 3\n"), std::string::npos) << "Sent items was not chosen";
  EXPECT_NE(Gammu("nothing --getallsms").out.find("5 SMS parts"), std::string::npos) << "nothing deleted";

  // Yes to deleting takes the backed-up messages off the phone.
  EXPECT_EQ(Answered("nothing --backupsms all.txt", "yes\nALL\n").code, 0);
  EXPECT_NE(Gammu("nothing --getallsms").out.find("0 SMS parts"), std::string::npos);

  // End of input at any question: the tool's status, and no file.
  for (const char* args : {"nothing --backupsms none.txt", "nothing --backup none.txt"}) {
    // With /dev/null and with a single answer, input runs out at a question, which gives status 3.
    EXPECT_EQ(Gammu(args).code, 3) << args;
    EXPECT_EQ(Answered(args, "no\n").code, 3) << args;
  }
  // None of the interrupted runs may leave a file behind.
  EXPECT_FALSE(std::ifstream(dir_ + "/none.txt").good());
  // ALL at the phonebook question answers every later part automatically, and the tool echoes "YES
  // (always)" for each.
  EXPECT_EQ(Questions("nothing --backup set.txt", "no\nALL\n"),
            "Use Unicode subformat of backup file? (yes/no/ALL/ONLY/NONE) "
            "Backup phone phonebook? (yes/no/ALL/ONLY/NONE) "
            "Backup phone calendar notes? (yes/no/ALL/ONLY/NONE) YES (always)\n"
            "Backup phone todos? (yes/no/ALL/ONLY/NONE) YES (always)\n"
            "Backup phone WAP bookmarks? (yes/no/ALL/ONLY/NONE) YES (always)\n");
  // Restoring with no answers available stops at the first question with 3.
  EXPECT_EQ(Gammu("nothing --restore set.txt").code, 3);
}

TEST_F(PhoneSim, SecurityCodeFromStandardInput) {
  Write("code", "0000\n");
  // "-" reads the code from standard input; a wrong code gives 123, as when it is typed as an
  // argument.
  EXPECT_EQ(Gammu("nothing --entersecuritycode PIN - < code").code, 123);
  Write("code", "1234\n");
  const Result accepted = Gammu("nothing --entersecuritycode PIN - < code");
  EXPECT_EQ(accepted.code, 0);
  EXPECT_EQ(accepted.out, "");
  EXPECT_EQ(Gammu("nothing --getsecuritystatus").out, "Nothing to enter.\n");
  // With /dev/null there is no code to read, status 3.
  EXPECT_EQ(Gammu("nothing --entersecuritycode PIN -").code, 3);
  // Standard input is logged elsewhere, so this checks that a code read from it is kept out of the
  // log.
  EXPECT_EQ(Log().find("1234"), std::string::npos) << "the code is never logged";
}

TEST_F(PhoneSim, StateChangesLeaveNoHalfWrittenFiles) {
  Gammu("nothing --setalarm 6 0");
  Gammu("nothing --nokiasetoperatorname 123 45");
  // --version touches nothing, and ls -A also lists hidden files. After the two changes above, the
  // state folder must hold only phone.state, with no temporary file left behind.
  const Result listing = Gammu("--version >/dev/null; ls -A state");
  EXPECT_EQ(listing.out, "phone.state\n");
}

// Called as gammu-detect, it lists its own phone alone in the tool's layout,
// probing nothing: a device of the machine listed here would be a phone the
// simulator had to invent.
TEST_F(PhoneSim, DetectListsItsOwnPhoneAlone) {
  // Only this test's fixture object is changed, so the other tests still run gammu.
  program_ = "gammu-detect";
  // Empty arguments: the detect program takes none.
  const Result found = Gammu("");
  EXPECT_EQ(found.code, 0);
  EXPECT_EQ(found.out,
            "; Configuration file generated by gammu-detect.\n"
            "; Please check The Gammu Manual for more information.\n"
            "\n"
            "[gammu]\n"
            "device = phonesim\n"
            "name = Quorvel phone simulator (no real phone)\n"
            "connection = none\n");
  // The log shows which program was called.
  EXPECT_NE(Log().find("arg\t" PHONESIM_DIR "/gammu-detect\n"), std::string::npos) << Log();
  // With nothing to find, the tool prints nothing.
  const Result none = Gammu("", "PHONESIM_DETECT_NONE=1");
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.out, "");
}

// -c FILE: the device of the file's [gammu] section decides whether the
// phone answers, in the tool's words and with its statuses; the phone is
// only on the simulator's own device, never on a real device or folder.
TEST_F(PhoneSim, ConfigurationFileNamesTheDevice) {
  // A folder that exists, used as a device that is no phone.
  std::filesystem::create_directory(dir_ + "/phone");
  const auto config = [&](const std::string& name, const std::string& text) {
    Write(name, text);
    return name;
  };
  // Mixed-case section and key names and a comment line must still be understood.
  config("phone.cfg", "; mine\n[Gammu]\nDevice = phonesim\nconnection = none\n");
  config("folder.cfg", "[gammu]\ndevice = " + dir_ + "/phone\nconnection = none\nmodel = dummy\n");
  config("missing.cfg", "[gammu]\ndevice = " + dir_ + "/ttyUSB9\nconnection = at\n");
  config("bluetooth.cfg", "[gammu]\ndevice = 00:1A:7D:DA:71:13\nconnection = blueat\n");
  // A device in another section is ignored; only [gammu] decides.
  config("second.cfg", "[smsd]\ndevice = " + dir_ + "/ttyUSB9\n\n[gammu]\ndevice = phonesim\n");
  config("only1.cfg", "[gammu1]\ndevice = phonesim\n");
  const std::string missing = "Error opening device, it doesn't exist.\n";
  const std::string denied = "Error opening device, you don't have the required permission.\n";
  // The refusal names the device as written in the file.
  const auto notHere = [](const std::string& device) {
    return "Error: the phone simulator has no phone on " + device +
           "; its own phone is on device \"phonesim\". A real phone needs the real gammu.\n";
  };
  // Printed before the device error when the named configuration file does not exist.
  const std::string warnings =
      "Warning: No configuration file found!\nWarning: No configuration read, using builtin defaults!\n";
  struct Case {
    const char* args;
    const char* env;
    int code;
    std::string out;  // the whole answer, or its first line when it ends with "..."
  };
  // Status 104 means the device does not exist, 106 means permission is denied, 114 means no
  // answer. The simulator's own device answers; other devices are refused with 1.
  const Case cases[] = {
      {"-c phone.cfg identify", "", 0, "Device               : phonesim\n..."},
      {"-c phone.cfg nothing --identify", "", 0, "Device               : phonesim\n..."},
      {"--config phone.cfg --getalarm", "", 0, "Alarm time           : 07:30\n..."},
      {"-c second.cfg identify", "", 0, "Device               : phonesim\n..."},
      {"-c only1.cfg identify", "", 0, "Device               : phonesim\n..."},
      {"-c folder.cfg identify", "", 1, notHere(dir_ + "/phone")},
      {"-c folder.cfg nothing --getallsms", "", 1, notHere(dir_ + "/phone")},
      {"-c bluetooth.cfg identify", "", 1, notHere("00:1A:7D:DA:71:13")},
      {"-c missing.cfg identify", "", 104, missing},
      {"-c missing.cfg nothing --getallsms", "", 104, missing},
      {"-c nowhere.cfg identify", "", 104, warnings + missing},
      {"-c phone.cfg identify", "PHONESIM_DEVICE_DENIED=1", 106, denied},
      {"-c phone.cfg identify", "PHONESIM_DEVICE_SILENT=1", 114,
       "No response in specified timeout. Probably the phone is not connected.\n"},
      // Commands on files alone do not open the device.
      {"-c missing.cfg --version", "", 0, "Quorvel phone simulator 0.1 (stand-in for Gammu 1.42.0)\n..."},
      {"-c nowhere.cfg --version", "", 0, warnings + "Quorvel phone simulator 0.1 (stand-in for Gammu 1.42.0)\n..."},
      // Without -c the phone answers as before, with or without dashes.
      {"identify", "PHONESIM_DEVICE_DENIED=1", 0, "Device               : phonesim\n..."},
      {"nothing --identify", "", 0, "Device               : phonesim\n..."},
  };
  for (const Case& c : cases) {
    const Result r = Gammu(c.args, c.env);
    EXPECT_EQ(r.code, c.code) << c.args << " " << c.env << "\n" << r.out;
    const std::string& expected = c.out;
    // A case ending in "..." compares only the text before the dots; any other case must match the
    // whole output.
    if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0)
      EXPECT_EQ(r.out.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3)) << c.args;
    else
      EXPECT_EQ(r.out, expected) << c.args << " " << c.env;
  }
  // Its identify answer says it is no phone, in a line the tool never prints.
  EXPECT_NE(
      Gammu("-c phone.cfg identify").out.find("\nStand-in             : Quorvel phone simulator, no phone connected\n"),
      std::string::npos);
}

TEST_F(PhoneSim, ADeviceThatCannotBeOpenedIsRefused) {
  // Permission bits do not stop root, so the refusal could not happen.
  if (geteuid() == 0) GTEST_SKIP() << "root opens any device";
  Write("ttyUSB0", "");
  // Mode 0 removes every permission from the file used as device.
  ASSERT_EQ(chmod((dir_ + "/ttyUSB0").c_str(), 0), 0);
  Write("denied.cfg", "[gammu]\ndevice = " + dir_ + "/ttyUSB0\nconnection = at\n");
  const Result r = Gammu("-c denied.cfg identify");
  EXPECT_EQ(r.code, 106);
  EXPECT_EQ(r.out, "Error opening device, you don't have the required permission.\n");
}

// Where the real tool can answer without a phone, both say the same.
TEST_F(PhoneSim, AMissingDeviceAsTheRealToolSaysIt) {
  // RealGammu gives the installed tool's path, or an empty string when there is none.
  if (quorvel::test::RealGammu().empty()) GTEST_SKIP() << "no real gammu installed";
  Write("missing.cfg", "[gammu]\ndevice = " + dir_ + "/ttyUSB9\nconnection = at\n");
  for (const char* command : {"identify", "nothing --identify", "--getallsms"}) {
    const Result simulated = Gammu(std::string("-c missing.cfg ") + command);
    // The real tool runs with the same working folder and redirections, so standard output and
    // status compare directly.
    const quorvel::test::ShellResult real =
        quorvel::test::RunShell("cd '" + dir_ + "' && " + quorvel::test::RealGammu() + " -c missing.cfg " + command +
                                " 2>/dev/null </dev/null");
    EXPECT_EQ(simulated.out, real.out) << command;
    EXPECT_EQ(simulated.code, real.code) << command;
  }
}

// The real tool's backups (tests/data/phonedata) converted by the simulator:
// byte for byte what the real tool wrote from the same files.
TEST_F(PhoneSim, ConvertsBackupsAsTheToolDoes) {
  // The reference files in kPhoneData carry the same names as the targets.
  for (const char* form : {"phone-unicode.backup", "phone-8bit.backup"}) {
    SCOPED_TRACE(form);
    for (const char* target : {"converted.vcf", "converted.ics"}) {
      const Result r = Gammu("convertbackup " + kPhoneData + "/" + form + " " + target);
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(r.out, "");
      std::ifstream in(kPhoneData + "/" + target, std::ios::binary);
      // Reads the reference file whole and unchanged.
      const std::string byTool((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(File(target), byTool);
    }
  }
  // Any other name gets the tool's own format, which reads back the same.
  EXPECT_EQ(Gammu("convertbackup " + kPhoneData + "/phone-unicode.backup copy.txt").code, 0);
  const auto copy = quorvel::phonedata::ReadBackup(File("copy.txt"));
  // The copy is in the 8-bit form even though its source was Unicode.
  EXPECT_FALSE(copy.unicode);
  EXPECT_EQ(copy.contacts.size(), 6u);
  EXPECT_EQ(copy.contacts[1].DisplayName(), "Мария Иванова");
  // converted.vcf holds the last loop's result, from the 8-bit backup, which already matched the
  // reference. Going through the copy must produce the same bytes.
  EXPECT_EQ(Gammu("convertbackup copy.txt again.vcf").code, 0);
  EXPECT_EQ(File("again.vcf"), File("converted.vcf"));

  Write("plain.txt", "no backup\n");
  // 128 for a missing file, 136 for a file that is no phone backup, including an SMS backup, and
  // for an unknown target format, and 2 for a missing target.
  const struct {
    std::string args;
    int code;
  } failures[] = {{"convertbackup missing.backup x.vcf", 128},
                  {"convertbackup plain.txt x.vcf", 136},
                  {"convertbackup " + kPhoneData + "/sms.smsbackup x.vcf", 136},
                  {"convertbackup copy.txt x.ldif", 136},
                  {"convertbackup copy.txt", 2}};
  for (const auto& f : failures) EXPECT_EQ(Gammu(f.args).code, f.code) << f.args;
}

TEST_F(PhoneSim, AddNewAddsAtFreeLocationsAndDeletesNothing) {
  const std::string before = Gammu("nothing --getmemory SM 1 10").out;
  int code = -1;
  // The phone contacts are sent to SIM memory. The answers come from standard input, one for each
  // question in order.
  const std::string asked =
      Questions("addnew " + kPhoneData + "/phone-8bit.backup -memory SM", "yes\nno\nyes\nyes\nno\nno\n", &code);
  EXPECT_EQ(code, 0);
  // The entry count is printed before the first question, both on standard error.
  EXPECT_NE(asked.find("4 entries in backup file\nAdd phone phonebook entries? (yes/no/ALL/ONLY/NONE) "),
            std::string::npos)
      << asked;
  EXPECT_NE(asked.find("Add SIM phonebook entries?"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Add phone calendar notes?"), std::string::npos) << asked;
  // The seed's SIM holds 1, 2 and 4: the phone's four contacts fill 3, 5, 6, 7.
  const std::string sim = Gammu("nothing --getmemory SM 1 10").out;
  for (const char* kept : {"Alice Rossi", "Bob Smith", "Claire Dubois"}) EXPECT_NE(sim.find(kept), std::string::npos);
  EXPECT_NE(sim.find("Location 3\nGeneral number       : \"+420777000111\"\nName                 : \"Jan Novák\""),
            std::string::npos)
      << sim;
  EXPECT_NE(sim.find("Weiß"), std::string::npos) << sim;
  // No entry of the backup's own SIM section was added.
  EXPECT_EQ(sim.find("Mama"), std::string::npos) << "the SIM's own entries were answered no";
  EXPECT_NE(Gammu("nothing --getallcalendar").out.find("Позвонить маме"), std::string::npos);
  EXPECT_NE(Gammu("nothing --getallcalendar").out.find("Pay the bills"), std::string::npos);
  EXPECT_EQ(Gammu("nothing --gettodo 1 20").out.find("Zálohovat"), std::string::npos) << "to-do answered no";
  EXPECT_NE(before, sim);

  // -yes asks nothing, so /dev/null as input is enough; standard output shows the backup's phone
  // line.
  const Result yes = Gammu("addnew " + kPhoneData + "/phone-unicode.backup -yes");
  EXPECT_EQ(yes.code, 0);
  EXPECT_NE(yes.out.find("Phone                : \"Gammu Dummy (unknown) 1.42.0\""), std::string::npos) << yes.out;
  EXPECT_NE(Gammu("nothing --gettodo 1 20").out.find("Zálohovat"), std::string::npos);
  // Without -memory, the phone contacts go to phone memory.
  EXPECT_NE(Gammu("nothing --getmemory ME 3 3").out.find("Jan Novák"), std::string::npos);
  EXPECT_EQ(Gammu("addnew missing.backup -yes").code, 128);
  // An unknown memory name is bad usage.
  EXPECT_EQ(Gammu("addnew " + kPhoneData + "/phone-unicode.backup -memory XX").code, 2);
}

TEST_F(PhoneSim, BackupSmsAllAsksNothingAndDeletesNothingAndDeleteSmsDeletes) {
  // -all needs no answers and deletes nothing; /dev/null input would otherwise end the run with 3.
  const Result all = Gammu("backupsms all.smsbackup -all");
  EXPECT_EQ(all.code, 0);
  EXPECT_EQ(quorvel::phonedata::ReadSmsBackup(File("all.smsbackup")).size(), 5u);
  EXPECT_NE(Gammu("getallsms").out.find("5 SMS parts"), std::string::npos) << "nothing deleted";

  // Folder 1, locations 2 to 3: two of the five parts go.
  EXPECT_EQ(Gammu("deletesms 1 2 3").code, 0);
  EXPECT_NE(Gammu("getallsms").out.find("3 SMS parts"), std::string::npos);
  // Location 2 is now empty, status 122 with the tool's sentence.
  const Result empty = Gammu("deletesms 1 2");
  EXPECT_EQ(empty.code, 122);
  EXPECT_EQ(empty.out, "Empty entry.\n");
  EXPECT_EQ(Gammu("deletesms 9 1").code, 2);

  // -yes backs up the three remaining parts and deletes all of them.
  EXPECT_EQ(Gammu("backupsms gone.smsbackup -yes").code, 0);
  EXPECT_EQ(quorvel::phonedata::ReadSmsBackup(File("gone.smsbackup")).size(), 3u);
  EXPECT_NE(Gammu("getallsms").out.find("0 SMS parts"), std::string::npos) << "-yes deletes every message";
}

// The demo phone, read by the program's own readers: messages in every
// folder, a conversation, a long message stored as linked parts; contacts
// on the phone and the SIM; calendar and to-do entries.
TEST_F(PhoneSim, DemoPhoneIsWorthOpeningInThePhoneDataWindow) {
  // Only the calls given this environment ask for the demo seed.
  const std::string demo = "PHONESIM_SEED=demo";
  ASSERT_EQ(Gammu("backupsms demo.smsbackup -all", demo).code, 0);
  const auto messages = quorvel::phonedata::ReadSmsBackup(File("demo.smsbackup"));
  EXPECT_EQ(messages.size(), 35u);
  std::set<int> folders;
  int linked = 0;
  for (const auto& m : messages) {
    folders.insert(m.folder);
    // A reference of zero or more marks a message joined from linked parts; it must be complete
    // and longer than one 160-character part.
    if (m.reference >= 0) {
      ++linked;
      EXPECT_TRUE(m.Complete());
      EXPECT_GT(m.text.size(), 160u);
    }
  }
  EXPECT_EQ(folders, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(linked, 1);
  // Messages grouped by number; one conversation with the given number must hold seven messages.
  const auto conversations = quorvel::phonedata::GroupConversations(messages);
  EXPECT_TRUE(std::any_of(conversations.begin(), conversations.end(),
                          [](const auto& c) { return c.number == "+420777000111" && c.messages.size() == 7; }));

  ASSERT_EQ(Gammu("backup demo.backup -yes", demo).code, 0);
  const auto backup = quorvel::phonedata::ReadBackup(File("demo.backup"));
  EXPECT_TRUE(backup.unicode);
  const auto onSim = std::count_if(backup.contacts.begin(), backup.contacts.end(),
                                   [](const auto& c) { return c.memory == quorvel::phonedata::ContactMemory::kSim; });
  EXPECT_EQ(onSim, 9);
  EXPECT_EQ(backup.contacts.size() - onSim, 14u);
  EXPECT_EQ(backup.calendar.size(), 7u);
  EXPECT_EQ(backup.todos.size(), 6u);

  // The long message goes back in whole through the simulator's restore.
  ASSERT_EQ(Gammu("deletesms 1 1 50", demo).code, 122);
  EXPECT_NE(Answered("restoresms demo.smsbackup", "ALL\n").out.find("Restored 35"), std::string::npos);
  EXPECT_NE(Gammu("getallsms").out.find("ring twice at the green door on the third floor. See you at seven!"),
            std::string::npos);
}

// Linked parts join as the tool joins them (its geteachsms): by reference
// and count, and an 8-bit reference never meets a 16-bit one of the same
// value. The program's reader and the simulator's restore agree with it.
TEST_F(PhoneSim, LinkedPartsJoinAsTheToolJoinsThem) {
  // One SMS backup section numbered n, e.g. 0 gives "[SMSBackup000]", with the given UDH and hex
  // text.
  const auto section = [](int n, const char* udh, const char* hexText) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "[SMSBackup%03d]\nNumber = \"111\"\nDateTime = 20261201T100000Z\nState = Read\nFolder = 1\n"
                  "Coding = Default_No_Compression\nUDH = %s\nText00 = %s\nPDU = Deliver\n\n",
                  n, udh, hexText);
    return std::string(text);
  };
  // "A" is part 1 of 2 of reference 0x50; "B" part 2 of 2 of the 16-bit
  // reference 0x0050; "C" part 2 of 2 of 0x50.
  const std::string file =
      section(0, "050003500201", "0041") + section(1, "06080400500202", "0042") + section(2, "050003500202", "0043");
  Write("parts.smsbackup", file);

  // Only with a real gammu: its dummy model restores the file and lists it grouped, which must
  // give two sequences with A and C joined.
  if (!quorvel::test::RealGammu().empty()) {
    std::filesystem::create_directories(dir_ + "/dummy");
    Write("dummy.rc", "[gammu]\ndevice = " + dir_ + "/dummy\nconnection = none\nmodel = dummy\n");
    const std::string tool = quorvel::test::RealGammu() + " -c '" + dir_ + "/dummy.rc' ";
    // The ALL answer is piped in to select every message.
    quorvel::test::RunShell("cd '" + dir_ + "' && printf 'ALL\\n' | " + tool +
                            "restoresms parts.smsbackup >/dev/null 2>&1");
    const std::string each = quorvel::test::RunShell(tool + "geteachsms 2>/dev/null </dev/null").out;
    EXPECT_NE(each.find("3 SMS parts in 2 SMS sequences"), std::string::npos) << each;
    EXPECT_NE(each.find("\nAC\n"), std::string::npos) << each;
  }

  // Just the texts, in the reader's order.
  const auto texts = [](const std::vector<quorvel::phonedata::Message>& messages) {
    std::vector<std::string> all;
    for (const auto& m : messages) all.push_back(m.text);
    return all;
  };
  const std::vector<std::string> expected = {"AC", "B"};
  // The program's reader joins A and C and leaves B alone.
  EXPECT_EQ(texts(quorvel::phonedata::ReadSmsBackup(file)), expected);

  // Clears the inbox first; running into empty locations gives 122.
  ASSERT_EQ(Gammu("deletesms 1 1 50").code, 122);
  ASSERT_NE(Answered("restoresms parts.smsbackup", "ALL\n").out.find("Restored 2"), std::string::npos);
  ASSERT_EQ(Gammu("backupsms back.smsbackup -all").code, 0);
  std::vector<std::string> restored = texts(quorvel::phonedata::ReadSmsBackup(File("back.smsbackup")));
  // Messages in other folders are dropped, keeping only the restored texts in their order.
  restored.erase(
      std::remove_if(restored.begin(), restored.end(), [](const std::string& t) { return t != "AC" && t != "B"; }),
      restored.end());
  EXPECT_EQ(restored, expected);
}

}  // namespace
