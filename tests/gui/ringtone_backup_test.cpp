#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "gui/fixture.h"
#include "pages/format_chooser.h"

namespace quorvel::test {
namespace {

class RingtoneBackupTest : public StartedGuiTest {
 protected:
  void SetUp() override {
    StartedGuiTest::SetUp();
    ASSERT_EQ(mkdir(Path("my tones").c_str(), 0755), 0);
    tune_ = Path("my tones/it's $HOME `x` tune.txt");
    WriteBytes(tune_, "Tune:d=8,o=5,b=140:c,d,e,4c6\n");
  }

  FormatChooser* Chooser() { return dynamic_cast<FormatChooser*>(wxWindow::FindWindowByName("RingtoneConvertFrame")); }

  // The line as the program writes the chosen file: one quoted word.
  static std::string Quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }

  std::string tune_;
};

TEST_F(RingtoneBackupTest, EveryReadAndBackupButtonRunsItsLine) {
  struct Row {
    const char* button;
    std::map<wxString, wxString> fields;
    const char* radio;
    const char* line;
  };
  const Row rows[] = {
      {"GetRingtonesListButton2", {}, nullptr, "gammu nothing --getringtoneslist  > gammu.tmp"},
      {"GetRingtoneButton2", {{"GetRingtoneLocation2", "3"}}, nullptr, "gammu nothing --getringtone  3  > gammu.tmp"},
      {"GetRingtoneButton", {}, nullptr, "gammu nothing --getringtone  1  > gammu.tmp"},
      {"GetPhoneRingtoneButton2",
       {{"GetPhoneRingtoneLocation2", "2"}},
       nullptr,
       "gammu nothing --getphoneringtone  2   > gammu.tmp"},
      {"GetPhoneRingtoneButton", {}, nullptr, "gammu nothing --getphoneringtone  1   > gammu.tmp"},
      {"GetRingtonesListButton", {}, nullptr, "gammu nothing --getringtoneslist  > gammu.tmp"},
      {"GetToDoButton", {}, nullptr, "gammu nothing --gettodo 1 1 > gammu.tmp"},
      {"GetCalendarButton", {}, nullptr, "gammu nothing --getallcalendar  > gammu.tmp"},
      {"GetCategoryButton", {}, nullptr, "gammu nothing --getcategory TODO 1 1 > gammu.tmp"},
      {"GetCategoryButton", {}, "GetCategoryPhonebook", "gammu nothing --getcategory PHONEBOOK 1 1 > gammu.tmp"},
      {"GetAllCategoriesButton", {}, nullptr, "gammu nothing --getallcategory TODO > gammu.tmp"},
      {"GetAllCategoriesButton",
       {},
       "GetAllCategoriesPhonebook",
       "gammu nothing --getallcategory PHONEBOOK > gammu.tmp"},
      {"GetMemoryButton", {}, nullptr, "gammu nothing --getmemory DC 1 1 > gammu.tmp"},
      {"GetMemoryButton", {{"GetMemoryStop", "2"}}, "GetMemME", "gammu nothing --getmemory ME 1 2 > gammu.tmp"},
      {"GetSMSFoldersButton", {}, nullptr, "gammu nothing --getsmsfolders  > gammu.tmp"},
      {"GetSMSButton", {}, nullptr, "gammu nothing --getsms 1 1 1 > gammu.tmp"},
      {"GetSMSButton", {{"GetSMSFolderName", ""}}, nullptr, "gammu nothing --getsms  1 1 > gammu.tmp"},
      {"GetSMSButton",
       {{"GetSMSFolderName", "1"}, {"GetSMSFolderStop", "3"}},
       nullptr,
       "gammu nothing --getsms 1 1 3 > gammu.tmp"},
      {"GetAllSMSButton", {}, nullptr, "gammu nothing --getallsms  > gammu.tmp"},
      {"GetEachSMSButton", {}, nullptr, "gammu nothing --geteachsms  > gammu.tmp"},
      {"GetWapBookmarkButton", {}, nullptr, "gammu nothing --getwapbookmark 1 1  > gammu.tmp"},
      {"GetWapSettingsButton",
       {{"GetWapSettingsStart", "1 2"}},
       nullptr,
       "gammu nothing --getwapsettings 1 2 1  > gammu.tmp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    WithFields(row.fields, [&] {
      if (row.radio) Find<wxRadioButton>(row.radio)->SetValue(true);
      Press(row.button);
    });
    EXPECT_EQ(Status(), wxString("GAMMU command line:   ") + row.line);
    EXPECT_EQ(frame_->GetRunner().Cli(), row.line);
    EXPECT_EQ(LastCall().shell, row.line);
    EXPECT_EQ(Pane(), wxString::FromUTF8(ReadBytes(Path("gammu.tmp"))));
  }
  // The two pages' location fields stay apart.
  Type("GetRingtoneLocation2", "4");
  Press("GetRingtoneButton");
  EXPECT_EQ(LastCall().shell, "gammu nothing --getringtone  1  > gammu.tmp");
  Type("GetRingtoneLocation", "5");
  Press("GetRingtoneButton2");
  EXPECT_EQ(LastCall().shell, "gammu nothing --getringtone  4  > gammu.tmp");
}

// The backups ask for their file, never replace one unasked and say what
// they wrote; the restores open the file the user picks, starting at the
// last backup written, and say what it holds before anything reaches the
// phone. The tool asks before it acts; the answers are the user's.
TEST_F(RingtoneBackupTest, BackupThenRestoreReadsBackWhatWasWritten) {
  const auto expectLine = [&](const wxString& note, const char* line) {
    EXPECT_EQ(Status(), note + wxString("GAMMU command line:   ") + line);
    EXPECT_EQ(frame_->GetRunner().Cli(), line);
    EXPECT_EQ(LastCall().shell, line);
  };
  ExpectFile::Seen seen;
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt"), wxID_OK, &seen), ExpectQuestion("no"),
                ExpectQuestion("ALL"));
  EXPECT_EQ(seen.message, "Backup sms");
  EXPECT_TRUE(seen.save);
  EXPECT_EQ(seen.directory, dir_);
  EXPECT_EQ(seen.filename, "smsback.txt");
  expectLine("smsback.txt holds 5 messages.   ", "gammu nothing --backupsms smsback.txt > gammu.tmp");
  EXPECT_TRUE(Pane().StartsWith("Backup of messages written to \"smsback.txt\"")) << Pane();
  ASSERT_EQ(std::system(
                "printf 'one more' > sms.txt && gammu nothing --sendsms TEXT 123 -validity MAX < sms.txt > /dev/null"),
            0);
  Press("GetAllSMSButton");
  EXPECT_TRUE(Pane().Contains("6 SMS parts in 6 SMS sequences"));

  // Declined, then agreed: the box says what the file holds first.
  std::size_t calls = Calls().size();
  wxTEST_DIALOG(Press("RestoreSMSButton"), ExpectFile(Path("smsback.txt"), wxID_OK, &seen),
                ExpectMessage("smsback.txt holds 5 messages.\nThe tool asks before it restores the messages.\n\n"
                              "Restore it to the phone?",
                              "Restore sms", wxICON_QUESTION, nullptr, wxID_NO));
  EXPECT_EQ(seen.message, "Restore sms");
  EXPECT_FALSE(seen.save);
  EXPECT_EQ(seen.directory, dir_);
  EXPECT_EQ(seen.filename, "smsback.txt");
  EXPECT_EQ(Calls().size(), calls);
  // The phone holds those five already: "Restore all" restores them anyway.
  wxTEST_DIALOG(Press("RestoreSMSButton"), ExpectFile(Path("smsback.txt")),
                ExpectAsked("smsback.txt holds 5 messages.", wxID_YES),
                ExpectAsked("5 of its messages are on the phone already", wxID_NO), ExpectQuestion("yes"),
                ExpectQuestion("NONE"));
  expectLine("", "gammu nothing --restoresms smsback.txt > gammu.tmp");
  EXPECT_TRUE(Pane().StartsWith("Restored 1 messages")) << Pane();
  Press("GetAllSMSButton");
  EXPECT_TRUE(Pane().Contains("7 SMS parts in 7 SMS sequences"));
  // "Skip those": every one is there, nothing is restored.
  wxTEST_DIALOG(Press("RestoreSMSButton"), ExpectFile(Path("smsback.txt")),
                ExpectAsked("smsback.txt holds 5 messages.", wxID_YES),
                ExpectAsked("5 of its messages are on the phone already", wxID_YES));
  EXPECT_TRUE(Status().StartsWith("Nothing to restore: the phone holds every message of smsback.txt already."))
      << Status();
  EXPECT_NE(LastCall().args[2], "--restoresms");

  // Restore settings reads what Backup phone settings wrote.
  wxTEST_DIALOG(Press("BackupButton"), ExpectFile(Path("settback.txt"), wxID_OK, &seen), ExpectQuestion("ALL"));
  EXPECT_EQ(seen.filename, "settback.txt");
  EXPECT_EQ(seen.message, "Backup phone settings");
  EXPECT_TRUE(Status().StartsWith("settback.txt holds ")) << Status();
  EXPECT_TRUE(Status().EndsWith("   GAMMU command line:   gammu nothing --backup settback.txt > gammu.tmp"))
      << Status();
  wxString holds;
  wxTEST_DIALOG(Press("RestoreSettingsButton"), ExpectFile(Path("settback.txt"), wxID_OK, &seen),
                ExpectAsked("settback.txt holds ", wxID_YES, &holds), ExpectQuestion("no"), ExpectQuestion("ALL"));
  EXPECT_EQ(seen.filename, "settback.txt");
  EXPECT_TRUE(
      holds.Contains("\nThe tool asks kind by kind; each kind restored first deletes what the phone holds "
                     "of it.\n\nRestore it to the phone?"))
      << holds;
  expectLine("", "gammu nothing --restore settback.txt > gammu.tmp");
  EXPECT_TRUE(Pane().StartsWith("Please note that restoring data will cause existing data in phone to be deleted.\n"))
      << Pane();

  // A file that is no backup: the box says so, and No runs nothing.
  WriteBytes(Path("notes.txt"), "shopping list\n");
  calls = Calls().size();
  wxTEST_DIALOG(Press("RestoreSMSButton"), ExpectFile(Path("notes.txt")),
                ExpectAsked("notes.txt is not a backup this program can read: ", wxID_NO));
  wxTEST_DIALOG(Press("RestoreSettingsButton"), ExpectFile("", wxID_CANCEL));
  wxTEST_DIALOG(Press("BackupButton"), ExpectFile("", wxID_CANCEL));
  EXPECT_EQ(Calls().size(), calls);
}

// A backup never replaces another silently: the dated name is proposed, an
// existing file is replaced only when the user says so (and then wholly),
// and a stopped or empty backup leaves the old file as it was. No other file
// is touched: the user's own "smsback.txt~" stays, and nothing is left
// behind. An empty backup is told.
TEST_F(RingtoneBackupTest, BackupsReplaceNothingUnaskedAndTellWhatTheyHold) {
  WriteBytes(Path("smsback.txt~"), "the user's own file\n");
  // Every file in the folder but the simulator's log.
  const auto files = [this] {
    std::vector<std::string> names;
    DIR* folder = opendir(dir_.c_str());
    while (dirent* entry = folder ? readdir(folder) : nullptr) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name.rfind("phonesim", 0) != 0) names.push_back(name);
    }
    if (folder) closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto untouched = [&] {
    EXPECT_EQ(ReadBytes(Path("smsback.txt~")), "the user's own file\n");
    for (const std::string& name : files()) EXPECT_EQ(name.find("quorvel"), std::string::npos) << name;
  };
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt")), ExpectQuestion("no"),
                ExpectQuestion("ALL"));
  const std::string first = ReadBytes(Path("smsback.txt"));
  ASSERT_FALSE(first.empty());
  const wxString dated = "smsback-" + wxDateTime::Now().FormatISODate() + ".txt";
  const std::vector<std::string> before = files();

  ExpectFile::Seen seen;
  std::size_t calls = Calls().size();
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt"), wxID_OK, &seen),
                ExpectMessage("smsback.txt already exists.\nDo you want to replace it?", "Replace file",
                              wxICON_QUESTION, nullptr, wxID_NO));
  EXPECT_EQ(seen.filename, dated);
  EXPECT_EQ(Calls().size(), calls);
  EXPECT_EQ(ReadBytes(Path("smsback.txt")), first);

  // Stopped at the tool's first question: the old backup stays.
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt")),
                ExpectAsked("smsback.txt already exists.", wxID_YES), ExpectQuestion(""));
  EXPECT_EQ(ReadBytes(Path("smsback.txt")), first);
  EXPECT_TRUE(Status().StartsWith("No backup was written.   ")) << Status();
  EXPECT_TRUE(Status().EndsWith(" (stopped)")) << Status();
  untouched();
  EXPECT_EQ(files(), before);

  // Every folder answered No: the new backup holds nothing, and the old one
  // is kept in its place.
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt")),
                ExpectAsked("smsback.txt already exists.", wxID_YES), ExpectQuestion("no"), ExpectQuestion("NONE"));
  EXPECT_TRUE(Status().StartsWith(
      "smsback.txt: you chose no folders, so it holds no messages. smsback.txt keeps the old backup.   "))
      << Status();
  EXPECT_EQ(ReadBytes(Path("smsback.txt")), first);
  untouched();
  EXPECT_EQ(files(), before);

  // Replaced: the new backup alone, not added to the old one.
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt")),
                ExpectAsked("smsback.txt already exists.", wxID_YES), ExpectQuestion("no"), ExpectQuestion("ONLY"));
  EXPECT_TRUE(Status().StartsWith("smsback.txt holds 3 messages.   ")) << Status();
  EXPECT_NE(ReadBytes(Path("smsback.txt")), first);
  untouched();
  EXPECT_EQ(files(), before);

  // Every folder answered No: the backup holds nothing, by the user's choice, and says so.
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path(dated.utf8_string()), wxID_OK, &seen), ExpectQuestion("no"),
                ExpectQuestion("NONE"));
  EXPECT_EQ(seen.filename, dated);
  EXPECT_TRUE(Status().StartsWith(dated + ": you chose no folders, so it holds no messages.   ")) << Status();
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile("", wxID_CANCEL, &seen));
  EXPECT_EQ(seen.filename, "smsback-" + wxDateTime::Now().FormatISODate() + "-2.txt");

  // The same for the phone's data.
  wxTEST_DIALOG(Press("BackupButton"), ExpectFile(Path("settback.txt")), ExpectQuestion("NONE"));
  EXPECT_TRUE(Status().StartsWith(
      "settback.txt: the phone gave no contacts, calendar entries or to-do entries.   GAMMU command line:"))
      << Status();
}

// When the old backup cannot go back (its name was taken meanwhile), the
// status bar says where it is, and nothing is lost.
TEST_F(RingtoneBackupTest, AnOldBackupThatCannotGoBackIsNamed) {
  WriteBytes(Path("smsback.txt"), "old backup\n");
  // The tool is stopped at its question; by then a folder has taken the
  // file's name, which no rename can replace.
  const std::string path = Path("smsback.txt");
  const auto block = [&path](QuestionBox*) {
    std::remove(path.c_str());
    mkdir(path.c_str(), 0755);
    mkdir((path + "/inside").c_str(), 0755);
  };
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt")),
                ExpectAsked("smsback.txt already exists.", wxID_YES), ExpectDialog<QuestionBox>(block, wxID_CANCEL));
  const wxString status = Status();
  const wxString said = "No backup was written. The old backup is in ";
  ASSERT_TRUE(status.StartsWith(said)) << status;
  wxString aside = status.Mid(said.length()).BeforeFirst(' ');
  ASSERT_TRUE(aside.EndsWith(".")) << status;
  aside.RemoveLast();
  EXPECT_EQ(aside.utf8_string().rfind(Path("smsback.txt.quorvel-"), 0), 0u) << aside;
  EXPECT_EQ(ReadBytes(aside.utf8_string()), "old backup\n");
}

TEST_F(RingtoneBackupTest, UploadSendsTheChosenFileAndTheTypedPieces) {
  // Nothing chosen yet: a box, and nothing runs.
  Press("GetRingtonesListButton2");
  const std::size_t calls = Calls().size();
  const wxString cli = frame_->GetRunner().Cli(), status = Status(), pane = Pane();
  wxTEST_DIALOG(Press("SetRingtoneButton"), ExpectMessage("No ringtone! Choose one with \"Load ringtone\" first.",
                                                          "Ringtone upload", wxICON_INFORMATION));
  EXPECT_EQ(Calls().size(), calls);
  EXPECT_EQ(frame_->GetRunner().Cli(), cli);
  EXPECT_EQ(Status(), status);
  EXPECT_EQ(Pane(), pane);

  ExpectFile::Seen seen;
  wxTEST_DIALOG(Press("LoadRingtoneButton"), ExpectFile(wxString::FromUTF8(tune_), wxID_OK, &seen));
  EXPECT_EQ(seen.message, "Select ringtone to be uploaded to phone");
  EXPECT_EQ(seen.wildcard, "*.txt");
  EXPECT_FALSE(seen.save);
  EXPECT_EQ(Find<wxStaticText>("SetRingtoneMemory")->GetLabel(), wxString::FromUTF8("it's $HOME `x` tune.txt"));
  EXPECT_EQ(Find<wxTextCtrl>("SetRingtoneName")->GetValue(), "");

  Press("SetRingtoneButton");
  const std::string file = Quoted(tune_);
  EXPECT_EQ(LastCall().shell, "gammu nothing --setringtone " + file + "       >gammu.tmp");
  EXPECT_EQ(LastCall().args, (std::vector<std::string>{"gammu", "nothing", "--setringtone", tune_}));
  EXPECT_EQ(Status().utf8_str().data(),
            "GAMMU command line:   gammu nothing --setringtone " + file + "       >gammu.tmp");
  EXPECT_EQ(Pane(), "Ringtone \"Tune\" uploaded to location 1.\n");

  Type("SetRingtoneLocation", "2");
  Press("SetRingtoneButton");
  EXPECT_EQ(LastCall().shell, "gammu nothing --setringtone " + file + "  -location 2     >gammu.tmp");
  Type("SetRingtoneScale", "1");
  Type("SetRingtoneName", "Rock'n'Roll mix");
  Press("SetRingtoneButton");
  EXPECT_EQ(LastCall().shell, "gammu nothing --setringtone " + file +
                                  "  -location 2  -scale   -name 'Rock'\\''n'\\''Roll mix' >gammu.tmp");
  EXPECT_EQ(Pane(), "Ringtone \"Rock'n'Roll mix\" uploaded to location 2.\n");
  // The name is one argument, whatever it holds.
  for (const char* name : {"Tour tone", " two  blanks ", "$HOME `x` & more", "Tour"}) {
    SCOPED_TRACE(name);
    Type("SetRingtoneName", name);
    Press("SetRingtoneButton");
    EXPECT_EQ(LastCall().args, (std::vector<std::string>{"gammu", "nothing", "--setringtone", tune_, "-location", "2",
                                                         "-scale", "-name", name}));
  }
  Type("SetRingtoneName", "  ");
  Press("SetRingtoneButton");
  EXPECT_EQ(LastCall().args,
            (std::vector<std::string>{"gammu", "nothing", "--setringtone", tune_, "-location", "2", "-scale"}));

  // A cancelled choice changes nothing.
  wxTEST_DIALOG(Press("LoadRingtoneButton"), ExpectFile("", wxID_CANCEL));
  Press("SetRingtoneButton");
  EXPECT_EQ(LastCall().args.at(3), tune_);
}

TEST_F(RingtoneBackupTest, ConvertAsksTheFormatThenTheTarget) {
  FormatChooser* chooser = Chooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_FALSE(chooser->IsShown());
  EXPECT_EQ(chooser->GetParent(), frame_);
  EXPECT_EQ(chooser->GetTitle(), "File format");
  EXPECT_TRUE(Find<wxRadioButton>("RTTLRadio")->GetValue());

  ExpectFile::Seen seen;
  bool asked = false;
  wxTEST_DIALOG(Press("RingtoneConvertButton"), ExpectFile(wxString::FromUTF8(tune_)),
                ExpectFormat(nullptr, wxID_OK, &asked), ExpectFile(Path("out"), wxID_OK, &seen));
  EXPECT_TRUE(asked);
  EXPECT_FALSE(chooser->IsShown());
  EXPECT_TRUE(seen.save);
  EXPECT_EQ(seen.message, "Save File As");
  const std::string line =
      "gammu nothing --copyringtone " + Quoted(tune_) + " " + Quoted(Path("out.rtt")) + " RTTL >gammu.tmp";
  EXPECT_EQ(LastCall().shell, line);
  EXPECT_EQ(frame_->GetRunner().Cli().utf8_str().data(), line);
  EXPECT_EQ(ReadBytes(Path("out.rtt")), "Tune:d=8,o=5,s=N,b=140:c,d,e,4c6\n");

  // BInary, kept for the next time; a name ending in .rtt gets .bin.
  wxTEST_DIALOG(Press("RingtoneConvertButton"), ExpectFile(wxString::FromUTF8(tune_)), ExpectFormat("BinaryRadio"),
                ExpectFile(Path("tune.rtt")));
  EXPECT_EQ(LastCall().args.back(), "BINARY");
  EXPECT_EQ(ReadBytes(Path("tune.rtt.bin")).substr(0, 9), std::string("\0\0\x0C\x01\x2CTune", 9));
  EXPECT_TRUE(Find<wxRadioButton>("BinaryRadio")->GetValue());

  // Cancelled in the chooser or in the save dialog: nothing runs.
  const std::size_t calls = Calls().size();
  wxTEST_DIALOG(Press("RingtoneConvertButton"), ExpectFile(wxString::FromUTF8(tune_)),
                ExpectFormat(nullptr, wxID_CANCEL));
  wxTEST_DIALOG(Press("RingtoneConvertButton"), ExpectFile(wxString::FromUTF8(tune_)), ExpectFormat(),
                ExpectFile("", wxID_CANCEL));
  EXPECT_EQ(Calls().size(), calls);
  EXPECT_EQ(Chooser(), chooser);
  EXPECT_TRUE(Find<wxRadioButton>("BinaryRadio")->GetValue());

  // The file chosen last is the one converted.
  WriteBytes(Path("other.txt"), "Other:d=4,o=5,b=100:a,b\n");
  wxTEST_DIALOG(Press("RingtoneConvertButton"), ExpectFile(Path("other.txt")), ExpectFormat(),
                ExpectFile(Path("other.BIN")));
  EXPECT_EQ(LastCall().args.at(3), Path("other.txt"));
  EXPECT_EQ(LastCall().args.at(4), Path("other.BIN.bin"));
}

// The chooser really shown: Enter chooses, Escape and the close box cancel.
TEST_F(RingtoneBackupTest, FormatChooserAnswersByKeyAndClose) {
  FormatChooser* chooser = Chooser();
  ASSERT_NE(chooser, nullptr);
  struct Case {
    const char* what;
    std::function<void()> act;
    bool chosen;
  };
  const Case cases[] = {
      {"enter", [] { wxUIActionSimulator().Char(WXK_RETURN); }, true},
      {"escape", [] { wxUIActionSimulator().Char(WXK_ESCAPE); }, false},
      {"close", [chooser] { chooser->Close(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wxTimer act, stop;
    act.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      chooser->Raise();
      wxWindow::FindWindowByName("RTTLRadio", chooser)->SetFocus();
      // Keys go to the window under the pointer on a bare X server.
      wxUIActionSimulator().MouseMove(chooser->GetScreenRect().GetPosition() + wxPoint(5, 5));
      c.act();
    });
    stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { chooser->EndModal(-1); });
    act.StartOnce(400);
    stop.StartOnce(5000);
    EXPECT_EQ(chooser->Choose(), c.chosen);
    stop.Stop();
    EXPECT_FALSE(chooser->IsShown());
  }
}

TEST_F(RingtoneBackupTest, ComposerShowsTheChosenFile) {
  ExpectFile::Seen seen;
  wxTEST_DIALOG(Press("RingtoneComposerButton"), ExpectFile(wxString::FromUTF8(tune_), wxID_OK, &seen));
  EXPECT_EQ(seen.message, "Select ringtone to be displayed in Nokia Composer format");
  EXPECT_EQ(LastCall().shell, "gammu nothing --nokiacomposer " + Quoted(tune_) + " >gammu.tmp");
  EXPECT_EQ(Pane(), "Ringtone \"Tune\", tempo 140 beats per minute\n8c1 8d1 8e1 4c2\n");
  // The dialog opens where the last file was chosen.
  wxTEST_DIALOG(Press("LoadRingtoneButton"), ExpectFile("", wxID_CANCEL, &seen));
  EXPECT_EQ(seen.directory, Path("my tones"));
  // Cancelled: nothing runs.
  const std::size_t calls = Calls().size();
  wxTEST_DIALOG(Press("RingtoneComposerButton"), ExpectFile("", wxID_CANCEL));
  EXPECT_EQ(Calls().size(), calls);
}

TEST_F(RingtoneBackupTest, GroupsOfTheBackupPageAreIndependent) {
  for (const char* name : {"GetCategoryTodo", "GetAllCategoriesTodo", "GetMemDC"})
    EXPECT_TRUE(Find<wxRadioButton>(name)->GetValue()) << name;
  Find<wxRadioButton>("GetCategoryPhonebook")->SetValue(true);
  EXPECT_TRUE(Find<wxRadioButton>("GetAllCategoriesTodo")->GetValue());
  EXPECT_TRUE(Find<wxRadioButton>("GetMemDC")->GetValue());
  Press("GetCategoryButton");
  EXPECT_EQ(LastCall().shell, "gammu nothing --getcategory PHONEBOOK 1 1 > gammu.tmp");
  Press("GetAllCategoriesButton");
  EXPECT_EQ(LastCall().shell, "gammu nothing --getallcategory TODO > gammu.tmp");
}

// With the real tool's dummy phone: a settings restore the tool ends
// half-way ("Empty entry." at the SIM's contacts) is reported over the page
// in the tool's words, with the kinds it never came to.
class BackupPageReal : public RealToolTest {};

TEST_F(BackupPageReal, ARestoreThatStopsHalfWaySaysWhatItDidNotRestore) {
  const std::string data = PHONEDATA_FIXTURES;
  int status = -1;
  for (const char* seed : {"seed-me.vcf -memory ME", "seed-sim.vcf -memory SM", "seed-calendar.ics"}) {
    Tool("addnew " + data + "/" + std::string(seed) + " -yes", &status);
    ASSERT_EQ(status, 0) << seed;
  }
  ASSERT_NE(Start(), nullptr);
  wxTEST_DIALOG(Press("BackupButton"), ExpectFile(Path("settback.txt")), ExpectQuestion("ALL"));
  ASSERT_TRUE(Status().StartsWith("settback.txt holds ")) << Status();
  wxString said;
  wxTEST_DIALOG(Press("RestoreSettingsButton"), ExpectFile(Path("settback.txt")),
                ExpectAsked("settback.txt holds ", wxID_YES), ExpectQuestion("yes"), ExpectQuestion("yes"),
                ExpectMessageStarting("The tool stopped restoring settback.txt:", &said));
  EXPECT_TRUE(said.Contains("\nEmpty entry.\n")) << said;
  EXPECT_TRUE(said.Contains("Not restored: the calendar, the to-do list.")) << said;
  EXPECT_TRUE(Status().StartsWith("The tool stopped restoring settback.txt: Empty entry.")) << Status();
}

}  // namespace
}  // namespace quorvel::test
