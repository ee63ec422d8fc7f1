// The program's real buttons against the real tool and its dummy phone: what
// the dummy phone can answer is checked against the tool itself.
#include <sys/stat.h>

#include <map>

#include <map>
#include <optional>
#include <string>

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/fixture.h"
#include "pages/logo_page.h"

namespace quorvel::test {
namespace {

const std::string kMedia = "/usr/share/doc/gammu/examples/media/";

// A message the tool must take byte for byte: accents, another script, an
// emoji beyond the 16-bit range, and a second line.
const std::string kMessage =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xF0\x9F\x98\x80\nline two";

class RealTool : public RealToolTest {
 protected:
  void StartAndCheck() { ASSERT_NE(Start(), nullptr); }

  // The SMS page's Send or Save, its preview answered; returns the line shown.
  wxString PressWithPreview(const wxString& button) {
    wxString shown;
    wxTEST_DIALOG(Press(button), ExpectMessageStarting("gammu ", &shown));
    return shown;
  }
};

TEST_F(RealTool, TitleCarriesTheToolsVersionAndIdentifyShowsTheDummyPhone) {
  const std::string answer = Tool("--version");
  const std::string version = answer.substr(0, answer.find('\n'));
  ASSERT_EQ(version.rfind("[Gammu version ", 0), 0u) << answer;
  StartAndCheck();
  EXPECT_TRUE(frame_->GetTitle().EndsWith(" " + wxString::FromUTF8(version))) << frame_->GetTitle();

  Press("button");
  EXPECT_EQ(LastCall().shell, "") << "the simulator answered";
  EXPECT_TRUE(Pane().Contains("Model                : unknown (Dummy)")) << Pane();
  EXPECT_FALSE(Pane().Contains("No configuration")) << Pane();
}

// A run whose answer the program reads gets the tool's English words under
// a German desktop, and leaves what the user sees alone; a shown command
// keeps the user's language.
TEST_F(RealTool, AReadRunIsInEnglishAndLeavesThePaneTheLastCommandAndTheOutputAlone) {
  const std::string locales = GermanLocales();
  if (locales.empty()) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
  // The user's language for this case only.
  std::map<std::string, std::optional<std::string>> before;
  for (const char* name : {"LOCPATH", "LANG", "LANGUAGE"})
    before[name] = std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt;
  setenv("LOCPATH", locales.c_str(), 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LANGUAGE", "de", 1);
  StartAndCheck();
  Press("button");
  const bool german = Pane().Contains("Hersteller");
  const wxString cli = frame_->GetRunner().Cli();
  const std::string output = ReadBytes(Path("gammu.tmp"));
  frame_->OutputText()->ChangeValue("kept");

  EXPECT_TRUE(frame_->GetRunner().Run(Command::Tool(" --identify").ReadInto(Path("answer.txt"))));
  const std::string answer = ReadBytes(Path("answer.txt"));
  for (const auto& [name, value] : before)
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  EXPECT_TRUE(german) << "the shown answer did not follow the user's language";
  EXPECT_NE(answer.find("Manufacturer         : Gammu"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("Hersteller"), std::string::npos) << answer;
  EXPECT_EQ(Pane(), "kept");
  EXPECT_EQ(frame_->GetRunner().Cli(), cli);
  EXPECT_EQ(ReadBytes(Path("gammu.tmp")), output);
}

TEST_F(RealTool, SendSendsAndSaveStoresWithTheTickedFlags) {
  StartAndCheck();
  Type("SMSRecipientText", "+390123");
  Find<wxTextCtrl>("SMSText")->ChangeValue(wxString::FromUTF8(kMessage));

  // Its letters need Unicode: sent whole, in Unicode for this message
  // alone; the box stays as the user left it.
  wxTEST_DIALOG(Press("SMSSendButton"), wxExpectModal<wxMessageDialog>(wxID_YES), ExpectMessageStarting("gammu "));
  EXPECT_FALSE(Find<wxCheckBox>("SMSUnicodeCheckBox")->GetValue());
  EXPECT_TRUE(Pane().Contains("Sending SMS 1/1..OK")) << Pane();
  EXPECT_EQ(ReadBytes(Path("sms.txt")), kMessage);
  // The dummy phone keeps no sent message.
  EXPECT_NE(Tool("--getallsms").find("0 SMS parts in 0 SMS sequences"), std::string::npos);

  // Save stores and sends nothing, with Sent ticked (after Read: the ticked
  // Sent decides), and a report asked for (which a stored message cannot
  // carry).
  Tick("SMSUnicodeCheckBox");
  Choose("SMSReadRadioOn");
  Tick("SMSSentCheckBox");
  Tick("SMSReportCheckBox");
  const wxString shown = PressWithPreview("SMSSaveButton");
  EXPECT_TRUE(shown.StartsWith("gammu nothing --savesms TEXT -sender +390123")) << shown;
  EXPECT_TRUE(Pane().StartsWith("Saving SMS 1/1")) << Pane();
  EXPECT_FALSE(Pane().Contains("Sending")) << Pane();
  const std::string stored = Tool("--getallsms");
  EXPECT_NE(stored.find("1 SMS parts in 1 SMS sequences"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Remote number        : \"+390123\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("Status               : Sent"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Coding               : Unicode"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\n" + kMessage + "\n"), std::string::npos) << stored;

  // Read alone gives a read message; nothing ticked an unsent one.
  Tick("SMSSentCheckBox");
  PressWithPreview("SMSSaveButton");
  EXPECT_NE(Tool("--getallsms").find("Status               : Read"), std::string::npos);
  Tick("SMSReadCheckBox");
  Tool("deleteallsms 1");
  PressWithPreview("SMSSaveButton");
  EXPECT_NE(Tool("--getallsms").find("Status               : UnSent"), std::string::npos);
}

TEST_F(RealTool, MemoryAndCalendarShowWhatThePhoneHolds) {
  WriteBytes(Path("entry.vcf"), "BEGIN:VCARD\nVERSION:2.1\nN:Smith;Anna\nTEL;CELL:+4912345\nEND:VCARD\n");
  WriteBytes(Path("note.vcs"),
             "BEGIN:VCALENDAR\nVERSION:1.0\nBEGIN:VEVENT\nCATEGORIES:MEETING\n"
             "SUMMARY:Dentist visit\nDTSTART:20261220T100000\nDTEND:20261220T110000\n"
             "END:VEVENT\nEND:VCALENDAR\n");
  int status = -1;
  Tool("addnew entry.vcf -yes -memory ME", &status);
  ASSERT_EQ(status, 0);
  Tool("addnew note.vcs -yes", &status);
  ASSERT_EQ(status, 0);
  StartAndCheck();

  Choose("GetMemME");
  Press("GetMemoryButton");
  EXPECT_TRUE(Pane().Contains("Last name            : \"Smith\"")) << Pane();
  EXPECT_TRUE(Pane().Contains("+4912345")) << Pane();

  Press("GetCalendarButton");
  EXPECT_TRUE(Pane().Contains("Text                 : \"Dentist visit\"")) << Pane();
}

TEST_F(RealTool, TheToolsSampleLogoLoadsAndConvertsToWhatTheToolReads) {
  StartAndCheck();
  wxTEST_DIALOG(Press("LogoStartupLoadButton"), ExpectFile(kMedia + "aliens.nlm"));
  EXPECT_TRUE(Pane().StartsWith("Picture, width 72, height 28\n")) << Pane();
  EXPECT_EQ(Find<wxStaticText>("LogoStartupNameText")->GetLabel(), "aliens.nlm");
  const std::string drawing = Tool("--copybitmap " + kMedia + "aliens.nlm");
  // The preview's black pixels are the drawing's "#"s.
  auto* page = dynamic_cast<LogoPage*>(frame_->Tabs()->GetPage(3));
  ASSERT_NE(page, nullptr);
  const LogoDrawing& shown = page->Previews().startup.Drawing();
  ASSERT_EQ(shown.width, 72);
  ASSERT_EQ(shown.height, 28);
  std::string picture = "Picture, width 72, height 28\n";
  for (int y = 0; y < shown.height; ++y) {
    std::string row;
    for (int x = 0; x < shown.width; ++x) row += shown.black[static_cast<std::size_t>(y) * shown.width + x] ? '#' : ' ';
    picture += row + "\n";
  }
  std::string rowsOfDrawing;
  for (std::size_t at = 0, end; at < drawing.size(); at = end + 1) {
    end = drawing.find('\n', at);
    if (end == std::string::npos) end = drawing.size();
    std::string row = drawing.substr(at, end - at);
    if (at > 0) row.resize(72, ' ');  // the tool may leave trailing blanks out
    rowsOfDrawing += row + "\n";
  }
  EXPECT_EQ(picture, rowsOfDrawing);

  // The text form holds the tool's drawing of the logo.
  const auto saveAs = [&](const char* radio, const std::string& target) {
    wxTEST_DIALOG(Press("LogoStartupSaveButton"), ExpectFormat(radio), ExpectFile(Path(target)));
  };
  saveAs("ASCIIRadio", "aliens");
  EXPECT_EQ(ReadBytes(Path("aliens.txt")), drawing);
  // A bitmap the tool reads back as the same picture.
  saveAs("bmpRadio", "aliens");
  EXPECT_EQ(ReadBytes(Path("aliens.bmp")).substr(0, 2), "BM");
  const auto rows = [](const std::string& drawing) { return drawing.substr(drawing.find('\n')); };
  EXPECT_EQ(rows(Tool("--copybitmap aliens.bmp")), rows(drawing));
}

TEST_F(RealTool, TheToolsSampleRingtoneConvertsAndShowsInComposerForm) {
  StartAndCheck();
  const std::string tune = kMedia + "axelf.txt";
  wxTEST_DIALOG(Press("RingtoneConvertButton"), ExpectFile(tune), ExpectFormat(), ExpectFile(Path("axelf")));
  EXPECT_EQ(ReadBytes(Path("axelf.rtt")).rfind("AxelF:", 0), 0u) << ReadBytes(Path("axelf.rtt"));

  wxTEST_DIALOG(Press("RingtoneComposerButton"), ExpectFile(tune));
  EXPECT_TRUE(Pane().StartsWith("Ringtone \"AxelF\"")) << Pane();
  EXPECT_TRUE(Pane().Contains("This ringtone in Nokia Composer in phone should look:")) << Pane();
  // The tool reads the converted file as the same tune (it drops the last
  // note of a file without a final line feed, its own files included).
  const std::string again = Tool("--nokiacomposer axelf.rtt");
  EXPECT_EQ(again.substr(0, again.find('\n')), "Ringtone \"AxelF\" (tempo = 112 Beats Per Minute)");
}

// The tool's questions, answered by the user, with the tool's own backups,
// through the program's file dialogs: the restore opens the backup just
// written and says what it holds first.
TEST_F(RealTool, MessagesBackedUpAndRestoredWithTheUsersAnswers) {
  StartAndCheck();
  // An empty phone's backup is told, not taken for a success.
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("empty.txt")), ExpectQuestion("no"), ExpectQuestion("ALL"));
  EXPECT_TRUE(Status().StartsWith("empty.txt: the phone gave no messages.   GAMMU command line:   ")) << Status();

  int status = -1;
  for (const char* text : {"first message", "second message"}) {
    WriteBytes(Path("seed.txt"), text);
    Tool("savesms TEXT -sender 555 < seed.txt", &status);
    ASSERT_EQ(status, 0);
  }
  ExpectQuestion::Seen deleting;
  ExpectFile::Seen seen;
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt"), wxID_OK, &seen),
                ExpectQuestion("no", &deleting), ExpectQuestion("ALL"));
  EXPECT_EQ(seen.filename, "smsback.txt");
  EXPECT_EQ(deleting.question, "Delete each sms after backup? (yes/no/ALL/ONLY/NONE)");
  EXPECT_EQ(Status(),
            "smsback.txt holds 2 messages.   GAMMU command line:   gammu nothing --backupsms smsback.txt > gammu.tmp");
  EXPECT_NE(Tool("getallsms").find("2 SMS parts in 2 SMS sequences"), std::string::npos) << "nothing deleted";

  Tool("deleteallsms 1", &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(Tool("getallsms").find("0 SMS parts"), std::string::npos);
  wxTEST_DIALOG(Press("RestoreSMSButton"), ExpectFile(Path("smsback.txt"), wxID_OK, &seen),
                ExpectMessage("smsback.txt holds 2 messages.\nThe tool asks before it restores the messages.\n\n"
                              "Restore it to the phone?",
                              "Restore sms", wxICON_QUESTION, nullptr, wxID_YES),
                ExpectQuestion("ALL"));
  EXPECT_EQ(seen.filename, "smsback.txt");
  EXPECT_EQ(seen.directory, dir_);
  EXPECT_EQ(LastCall().shell, "") << "the simulator answered";
  const std::string back = Tool("getallsms");
  EXPECT_NE(back.find("first message"), std::string::npos) << back;
  EXPECT_NE(back.find("second message"), std::string::npos) << back;
}

TEST_F(RealTool, SettingsBackupIsOneTheToolRestores) {
  WriteBytes(Path("entry.vcf"), "BEGIN:VCARD\nVERSION:2.1\nN:Smith;Anna\nTEL;CELL:+4912345\nEND:VCARD\n");
  int status = -1;
  Tool("addnew entry.vcf -yes -memory ME", &status);
  ASSERT_EQ(status, 0);
  StartAndCheck();
  ASSERT_EQ(mkdir(Path("kept").c_str(), 0755), 0);
  wxTEST_DIALOG(Press("BackupButton"), ExpectFile(Path("kept/phone data.txt")), ExpectQuestion("ALL"));
  ASSERT_TRUE(Exists(Path("kept/phone data.txt")));
  EXPECT_TRUE(Status().StartsWith(
      "phone data.txt holds 1 contact, no calendar entries, no to-do entries.   GAMMU command line:   gammu nothing "
      "--backup '" +
      Path("kept/phone data.txt") + "' > gammu.tmp"))
      << Status();

  Tool("deleteallmemory ME", &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Tool("getmemory ME 1").find("Smith"), std::string::npos);
  // The phonebook alone: the dummy phone cannot delete its WAP bookmarks,
  // and the tool would try for ever.
  ExpectQuestion::Seen phonebook;
  ExpectFile::Seen seen;
  wxTEST_DIALOG(Press("RestoreSettingsButton"), ExpectFile(Path("kept/phone data.txt"), wxID_OK, &seen),
                ExpectAsked("phone data.txt holds 1 contact, no calendar entries, no to-do entries.\n", wxID_YES),
                ExpectQuestion("ONLY", &phonebook));
  EXPECT_EQ(seen.directory, Path("kept"));
  EXPECT_EQ(seen.filename, "phone data.txt");
  EXPECT_EQ(phonebook.question, "Restore phone phonebook? (yes/no/ALL/ONLY/NONE)");
  EXPECT_NE(Tool("getmemory ME 1").find("Last name            : \"Smith\""), std::string::npos);
}

// Each mended command line, as the tool itself takes it: no usage error,
// no refused argument.
TEST_F(RealTool, MendedLinesAreOnesTheToolTakes) {
  StartAndCheck();
  WriteBytes(Path("tune.txt"), ReadBytes(kMedia + "axelf.txt") + "\n");
  wxTEST_DIALOG(Press("LoadRingtoneButton"), ExpectFile(Path("tune.txt")));
  struct Row {
    const char* button;
    std::map<wxString, wxString> fields;
    const char* answer;  // the pane starts with it
  };
  const Row rows[] = {
      {"NokiaSetOperatorButton", {{"NokiaSetOperatorName", "230 01 Tour Net"}}, "Function not supported by phone."},
      {"NokiaSetOperatorButton", {{"NokiaSetOperatorName", ""}}, "Function not supported by phone."},
      {"SetRingtoneButton", {{"SetRingtoneName", "Tour tone"}}, "Functionality not implemented."},
      // The folder field starts with a folder number the tool takes.
      {"GetSMSButton", {}, "Location 1\nEmpty\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    WithFields(row.fields, [&] { Press(row.button); });
    EXPECT_TRUE(Pane().StartsWith(row.answer)) << Pane();
  }

  // The tool's own drawing saved as text is no logo it reads: refused, and
  // the logo loaded before stays the one Set sends.
  Tool("--copybitmap " + kMedia + "aliens.nlm > drawing.txt");
  wxTEST_DIALOG(Press("LogoStartupLoadButton"), ExpectFile(wxString::FromUTF8(kMedia + "aliens.nlm")));
  wxTEST_DIALOG(Press("LogoStartupLoadButton"), ExpectFile(Path("drawing.txt")),
                ExpectMessage("drawing.txt cannot be used as a logo: the tool says \"File format not supported by "
                              "Gammu.\"\nThe current logo is kept.",
                              "Load logo", wxICON_ERROR));
  EXPECT_EQ(Find<wxStaticText>("LogoStartupNameText")->GetLabel(), "aliens.nlm");
}

// The simulator and the tool read each other's logo files as the same
// picture.
TEST_F(RealTool, LogoFilesPassBetweenTheToolAndTheSimulator) {
  const auto rows = [](const std::string& drawing) { return drawing.substr(drawing.find('\n') + 1); };
  const std::string aliens = kMedia + "aliens.nlm";

  // The tool's sample, read by the simulator; the tool's own drawing.
  EXPECT_EQ(Simulator("--copybitmap " + aliens), Tool("--copybitmap " + aliens));
  // Files each writes, read by the other.
  Simulator("--getbitmap STARTUP sim.nlm");
  Simulator("--getbitmap OPERATOR sim.bmp");
  Tool("--copybitmap " + aliens + " tool.bmp");
  Tool("--copybitmap " + aliens + " tool.nlm");
  for (const char* file : {"sim.nlm", "sim.bmp", "tool.bmp", "tool.nlm"}) {
    SCOPED_TRACE(file);
    const std::string byTool = Tool(std::string("--copybitmap ") + file),
                      bySim = Simulator(std::string("--copybitmap ") + file);
    EXPECT_NE(byTool.find('#'), std::string::npos) << byTool;
    EXPECT_EQ(rows(byTool), rows(bySim));
  }
}

// The same for ringtones, note for note. The tool drops the last note of a
// file without a final line feed (its sample and its own output among
// them), so it is given its sample with one.
TEST_F(RealTool, RingtoneFilesPassBetweenTheToolAndTheSimulator) {
  const std::string axelf = kMedia + "axelf.txt";
  WriteBytes(Path("axelf-lf.txt"), ReadBytes(axelf) + "\n");
  Simulator("--copyringtone " + axelf + " sim.rtt RTTL");
  const std::string byTool = Tool("--nokiacomposer axelf-lf.txt");
  EXPECT_NE(byTool.find("This ringtone in Nokia Composer"), std::string::npos) << byTool;
  EXPECT_EQ(Tool("--nokiacomposer sim.rtt"), byTool);

  Tool("--copyringtone axelf-lf.txt tool.rtt RTTL");
  const std::string bySim = Simulator("--nokiacomposer " + axelf);
  EXPECT_EQ(bySim.find("Error"), std::string::npos) << bySim;
  EXPECT_EQ(Simulator("--nokiacomposer tool.rtt"), bySim);
  // The text each writes is the same, but for the line feed the tool leaves out.
  EXPECT_EQ(ReadBytes(Path("sim.rtt")), ReadBytes(Path("tool.rtt")) + "\n");

  // The binary form, byte for byte as the tool writes it, and read back as
  // the tool reads it (which finds its own tempo for the lengths).
  Tool("--copyringtone axelf-lf.txt tool.bin BINARY");
  Simulator("--copyringtone axelf-lf.txt sim.bin BINARY");
  EXPECT_EQ(ReadBytes(Path("sim.bin")), ReadBytes(Path("tool.bin")));
  Tool("--copyringtone tool.bin tool-read.rtt RTTL");
  Simulator("--copyringtone tool.bin sim-read.rtt RTTL");
  EXPECT_EQ(ReadBytes(Path("sim-read.rtt")), ReadBytes(Path("tool-read.rtt")) + "\n");
  EXPECT_EQ(ReadBytes(Path("tool-read.rtt")).rfind("AxelF:d=32,o=5,b=248:", 0), 0u);
}

// An SMS backup written by either is restored by the other, text for text.
TEST_F(RealTool, SmsBackupsPassBetweenTheToolAndTheSimulator) {
  WriteBytes(Path("message.txt"), kMessage);
  WriteBytes(Path("yes.txt"), "no\nALL\n");
  WriteBytes(Path("all.txt"), "ALL\n");

  // The simulator's backup, restored by the tool.
  Simulator("--savesms TEXT -sender +390123 < message.txt");
  Simulator("--backupsms sim-back.txt < yes.txt");
  int status = -1;
  Tool("restoresms sim-back.txt < all.txt", &status);
  EXPECT_EQ(status, 0);
  const std::string onDummy = Tool("getallsms");
  EXPECT_NE(onDummy.find(kMessage), std::string::npos) << onDummy;
  EXPECT_NE(onDummy.find("Meeting moved to 3 pm"), std::string::npos) << "the simulator's own messages too";

  // The tool's backup, restored by the simulator.
  WriteBytes(Path("other.txt"), "from the tool \xE2\x82\xAC");
  Tool("savesms TEXT -sender 555 -unicode < other.txt", &status);
  ASSERT_EQ(status, 0);
  Tool("backupsms tool-back.txt < yes.txt", &status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(Simulator("--restoresms tool-back.txt < all.txt").find("Restored"), std::string::npos);
  const std::string onSim = Simulator("--getallsms");
  EXPECT_NE(onSim.find("from the tool \xE2\x82\xAC"), std::string::npos) << onSim;
  EXPECT_NE(onSim.find(kMessage), std::string::npos) << onSim;
}

// A backup of phone data written by either, in either form (8-bit text or
// Unicode), is restored by the other with the same entries and no question
// about its checksum.
TEST_F(RealTool, PhoneDataBackupsPassBetweenTheToolAndTheSimulator) {
  WriteBytes(Path("entry.vcf"), "BEGIN:VCARD\nVERSION:2.1\nN:Smith;Anna\nTEL;CELL:+4912345\nEND:VCARD\n");
  WriteBytes(Path("todo.vcs"),
             "BEGIN:VCALENDAR\nVERSION:1.0\nBEGIN:VTODO\nSUMMARY:Buy milk\nPRIORITY:2\n"
             "END:VTODO\nEND:VCALENDAR\n");
  int status = -1;
  Tool("addnew entry.vcf -yes -memory ME", &status);
  ASSERT_EQ(status, 0);
  Tool("addnew todo.vcs -yes", &status);
  ASSERT_EQ(status, 0);
  // Answers: the form, then every kind; the phonebook alone on restoring
  // into the dummy phone, which cannot delete its WAP bookmarks.
  WriteBytes(Path("plain.txt"), "no\nALL\n");
  WriteBytes(Path("wide.txt"), "yes\nALL\n");
  WriteBytes(Path("only.txt"), "ONLY\n");

  for (const char* form : {"plain.txt", "wide.txt"}) {
    SCOPED_TRACE(form);
    // The tool's backup, restored by the simulator.
    Tool(std::string("backup tool-back.txt < ") + form, &status);
    ASSERT_EQ(status, 0);
    Simulator("--restore tool-back.txt < plain.txt", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(Simulator("--getmemory ME 1 1").find("Name                 : \"Anna Smith\""), std::string::npos);
    EXPECT_NE(Simulator("--getmemory ME 1 1").find("\"+4912345\""), std::string::npos);
    EXPECT_NE(Simulator("--gettodo 1 1").find("Buy milk"), std::string::npos);
    std::remove(Path("tool-back.txt").c_str());

    // The simulator's backup, restored by the tool.
    Simulator(std::string("--backup sim-back.txt < ") + form, &status);
    ASSERT_EQ(status, 0);
    Tool("deleteallmemory ME", &status);
    Tool("restore sim-back.txt < only.txt", &status);
    EXPECT_EQ(status, 0);
    // (What the simulator holds now is what it restored from the tool.)
    const std::string restored = Tool("getmemory ME 1");
    EXPECT_NE(restored.find("Name                 : \"Anna Smith\""), std::string::npos) << restored;
    EXPECT_NE(restored.find("\"+4912345\""), std::string::npos) << restored;
    std::remove(Path("sim-back.txt").c_str());
    // The next round starts from the tool's own entry again.
    Tool("deleteallmemory ME", &status);
    Tool("addnew entry.vcf -yes -memory ME", &status);
  }
}

// A backup of phone data, the tool's or the simulator's, converted to vCard
// and iCalendar by either gives the same bytes; and an SMS backup the
// simulator writes with a long message is one the tool links again.
TEST_F(RealTool, PhoneDataConvertsTheSameByTheToolAndTheSimulator) {
  WriteBytes(Path("entry.vcf"),
             "BEGIN:VCARD\nVERSION:2.1\nN:Nov\xC3\xA1k;Jan\nTEL;CELL:+420777\nTEL;WORK:+420222\n"
             "EMAIL:jan@example.cz\nEND:VCARD\n");
  WriteBytes(Path("todo.vcs"),
             "BEGIN:VCALENDAR\nVERSION:1.0\nBEGIN:VEVENT\nCATEGORIES:MEETING\nSUMMARY:Review\nLOCATION:Brno\n"
             "DTSTART:20261215T090000Z\nDTEND:20261215T100000Z\nAALARM:20261215T084500Z\nEND:VEVENT\n"
             "BEGIN:VTODO\nSUMMARY:Buy milk\nPRIORITY:1\nEND:VTODO\nEND:VCALENDAR\n");
  int status = -1;
  Tool("addnew entry.vcf -yes -memory ME", &status);
  ASSERT_EQ(status, 0);
  Tool("addnew todo.vcs -yes", &status);
  ASSERT_EQ(status, 0);
  Tool("backup tool.backup -yes", &status);
  ASSERT_EQ(status, 0);
  Simulator("backup sim.backup -yes", &status);
  ASSERT_EQ(status, 0);
  for (const char* source : {"tool.backup", "sim.backup"})
    for (const char* kind : {".vcf", ".ics"}) {
      SCOPED_TRACE(std::string(source) + kind);
      Tool(std::string("convertbackup ") + source + " by-tool" + kind, &status);
      ASSERT_EQ(status, 0);
      Simulator(std::string("convertbackup ") + source + " by-sim" + kind, &status);
      ASSERT_EQ(status, 0);
      EXPECT_NE(ReadBytes(Path(std::string("by-tool") + kind)).find("BEGIN:"), std::string::npos);
      EXPECT_EQ(ReadBytes(Path(std::string("by-sim") + kind)), ReadBytes(Path(std::string("by-tool") + kind)));
    }

  // Two linked parts in the simulator's SMS backup, one message again on the dummy phone.
  WriteBytes(Path("long.txt"), std::string(200, 'x') + "END");
  Simulator("savesms TEXT -sender 555 < long.txt", &status);
  ASSERT_EQ(status, 0);
  Simulator("backupsms sim.smsbackup -all", &status);
  ASSERT_EQ(status, 0);
  WriteBytes(Path("all.txt"), "ALL\n");
  Tool("restoresms sim.smsbackup < all.txt", &status);
  ASSERT_EQ(status, 0);
  const std::string linked = Tool("geteachsms");
  EXPECT_NE(linked.find(std::string(200, 'x') + "END"), std::string::npos) << linked;
}

// The same lines to the tool's dummy phone and to the simulator: what the
// program depends on must agree (the exit status, silence where the tool is
// silent, an answer where it answers). Grows as commands are added.
TEST_F(RealTool, TheSimulatorAnswersInTheToolsShape) {
  WriteBytes(Path("code.txt"), "1234\n");
  WriteBytes(Path("sms.txt"), "hello");
  WriteBytes(Path("answers.txt"), "no\nALL\n");
  const char* const lines[] = {
      "nothing --identify",
      "nothing --getdisplaystatus",
      "nothing --getsecuritystatus",
      "nothing --entersecuritycode PIN - < code.txt",
      "nothing --getdatetime",
      "nothing --setdatetime",
      "nothing --getalarm",
      "nothing --setalarm 07 30",
      "nothing --resetphonesettings PHONE",
      "nothing --reset SOFT",
      "nothing --getmemory ME 1 1",
      "nothing --getsmsfolders",
      "nothing --getallsms",
      "nothing --getwapbookmark 1 1",
      "nothing --getwapbookmark 1 3",
      "nothing --getfilesystem",
      "nothing --sendsms TEXT 123 -validity MAX < sms.txt",
      "nothing --savesms TEXT -sender 123 -read < sms.txt",
      "nothing --copybitmap /usr/share/doc/gammu/examples/media/aliens.nlm",
      "nothing --copybitmap /usr/share/doc/gammu/examples/media/aliens.nlm copy.nlm",
      "nothing --copyringtone /usr/share/doc/gammu/examples/media/axelf.txt copy.rtt RTTL",
      "nothing --nokiacomposer /usr/share/doc/gammu/examples/media/axelf.txt",
      "nothing --copyringtone /usr/share/doc/gammu/examples/media/axelf.txt copy.bin BINARY",
      "nothing --nokiacomposer copy.bin",
      "nothing --copyringtone copy.bin back.rtt RTTL",
      "nothing --backupsms none.txt < /dev/null",
      "nothing --backup data.txt < answers.txt",
      "nothing convertbackup data.txt data.vcf",
      "nothing convertbackup data.txt data.ics",
      "nothing convertbackup data.txt data-copy.backup",
      "nothing --backupsms all.txt -all",
      "nothing deletesms 1 50",
      "nothing --restore missing.txt",
      "nothing --restore sms.txt < answers.txt",
      "nothing --nokiatests",
      // Bad usage, files missing or of no known format.
      "nothing --getmemory XX 1 1",
      "nothing --gettodo",
      "nothing --getsms folder 1 1",
      "nothing --reset WARM",
      "nothing --getringtone x",
      "nothing --nokiacomposer",
      "nothing --sendsms TEXT 123 -validity FOREVER < sms.txt",
      "nothing --copybitmap missing.nlm",
      "nothing --setbitmap STARTUP missing.nlm",
      "nothing --copyringtone missing.txt x.rtt RTTL",
      "nothing --copyringtone sms.txt x.rtt RTTL",
      "nothing --copybitmap sms.txt",
      "nothing convertbackup missing.txt x.vcf",
      "nothing convertbackup sms.txt x.vcf",
      "nothing addnew missing.txt -yes",
      "nothing addnew sms.txt -yes",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    int toolStatus = -1, simStatus = -1;
    const std::string byTool = Tool(line, &toolStatus), bySim = Simulator(line, &simStatus);
    EXPECT_EQ(simStatus, toolStatus) << "tool:\n" << byTool << "simulator:\n" << bySim;
    EXPECT_EQ(bySim.empty(), byTool.empty()) << "tool:\n" << byTool << "simulator:\n" << bySim;
  }
}

}  // namespace
}  // namespace quorvel::test
