#include <map>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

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

  // A button that asks for a ringtone file, answered with `path`; then
  // whatever it showed is given time to appear, as a user would see it.
  void PressChoosing(const wxString& button, const std::string& path) {
    wxTEST_DIALOG(Press(button), ExpectFile(wxString::FromUTF8(path)));
    Settle();
  }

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
      {"GetSMSButton", {}, nullptr, "gammu nothing --getsms folder 1 1 > gammu.tmp"},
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

// The tool asks before a backup or restore acts; the answers are the user's.
TEST_F(RingtoneBackupTest, BackupThenRestoreReadsBackWhatWasWritten) {
  const auto expectLine = [&](const char* line) {
    EXPECT_EQ(Status(), wxString("GAMMU command line:   ") + line);
    EXPECT_EQ(frame_->GetRunner().Cli(), line);
    EXPECT_EQ(LastCall().shell, line);
  };
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectQuestion("no"), ExpectQuestion("ALL"));
  expectLine("gammu nothing --backupsms smsback.txt > gammu.tmp");
  EXPECT_TRUE(Pane().StartsWith("Backup of messages written to \"smsback.txt\""));
  ASSERT_EQ(std::system(
                "printf 'one more' > sms.txt && gammu nothing --sendsms TEXT 123 -validity MAX < sms.txt > /dev/null"),
            0);
  Press("GetAllSMSButton");
  EXPECT_TRUE(Pane().Contains("6 SMS parts in 6 SMS sequences"));
  wxTEST_DIALOG(Press("RestoreSMSButton"), ExpectQuestion("yes"), ExpectQuestion("NONE"));
  expectLine("gammu nothing --restoresms smsback.txt > gammu.tmp");
  EXPECT_TRUE(Pane().StartsWith("Restored 1 messages")) << Pane();
  Press("GetAllSMSButton");
  EXPECT_TRUE(Pane().Contains("7 SMS parts in 7 SMS sequences"));
  // Restore settings reads backup.txt, not what Backup phone settings wrote.
  wxTEST_DIALOG(Press("BackupButton"), ExpectQuestion("ALL"));
  expectLine("gammu nothing --backup settback.txt > gammu.tmp");
  EXPECT_TRUE(Exists(Path("settback.txt")));
  Press("RestoreSettingsButton");
  expectLine("gammu nothing --restore backup.txt > gammu.tmp");
  EXPECT_EQ(Pane(), "Can not open specified file.\n");
  ASSERT_EQ(std::system("cp settback.txt backup.txt"), 0);
  wxTEST_DIALOG(Press("RestoreSettingsButton"), ExpectQuestion("no"), ExpectQuestion("ALL"));
  EXPECT_TRUE(Pane().StartsWith("Please note that restoring data will cause existing data in phone to be deleted.\n"))
      << Pane();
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
                                  "  -location 2  -scale   -name 'Rock'\\''n'\\''Roll' mix >gammu.tmp");
  EXPECT_EQ(Pane(), "Ringtone \"Rock'n'Roll mix\" uploaded to location 2.\n");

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

  PressChoosing("RingtoneConvertButton", tune_);
  EXPECT_TRUE(chooser->IsShown());
  ExpectFile::Seen seen;
  wxTEST_DIALOG(Click(wxWindow::FindWindowByName("okButtonRingtone")), ExpectFile(Path("out"), wxID_OK, &seen));
  EXPECT_FALSE(chooser->IsShown());
  EXPECT_TRUE(seen.save);
  EXPECT_EQ(seen.message, "Save File As");
  const std::string line =
      "gammu nothing --copyringtone " + Quoted(tune_) + " " + Quoted(Path("out.rtt")) + " RTTL >gammu.tmp";
  EXPECT_EQ(LastCall().shell, line);
  EXPECT_EQ(frame_->GetRunner().Cli().utf8_str().data(), line);
  EXPECT_EQ(ReadBytes(Path("out.rtt")), "Tune:d=8,o=5,s=N,b=140:c,d,e,4c6\n");

  // BInary, kept for the next time; a name ending in .rtt gets .bin.
  PressChoosing("RingtoneConvertButton", tune_);
  Find<wxRadioButton>("BinaryRadio")->SetValue(true);
  wxTEST_DIALOG(Click(wxWindow::FindWindowByName("okButtonRingtone")), ExpectFile(Path("tune.rtt")));
  EXPECT_EQ(LastCall().args.back(), "BINARY");
  EXPECT_EQ(ReadBytes(Path("tune.rtt.bin")).substr(0, 9), std::string("\0\0\x0C\x01\x2CTune", 9));
  PressChoosing("RingtoneConvertButton", tune_);
  EXPECT_TRUE(Find<wxRadioButton>("BinaryRadio")->GetValue());

  // Cancel hides; closing by the title bar hides too; both show again.
  Click(wxWindow::FindWindowByName("CancelButtonRingtone"));
  EXPECT_FALSE(chooser->IsShown());
  PressChoosing("RingtoneConvertButton", tune_);
  EXPECT_TRUE(chooser->IsShown());
  EXPECT_FALSE(chooser->Close());
  EXPECT_FALSE(chooser->IsShown());
  EXPECT_EQ(Chooser(), chooser);
  PressChoosing("RingtoneConvertButton", tune_);
  EXPECT_TRUE(chooser->IsShown());

  // A file chosen elsewhere while the chooser is up is the one converted;
  // a cancelled save runs nothing and leaves the chooser hidden.
  WriteBytes(Path("other.txt"), "Other:d=4,o=5,b=100:a,b\n");
  PressChoosing("LoadRingtoneButton", Path("other.txt"));
  const std::size_t calls = Calls().size();
  wxTEST_DIALOG(Click(wxWindow::FindWindowByName("okButtonRingtone")), ExpectFile("", wxID_CANCEL));
  EXPECT_EQ(Calls().size(), calls);
  EXPECT_FALSE(chooser->IsShown());
  PressChoosing("RingtoneConvertButton", Path("other.txt"));
  wxTEST_DIALOG(Click(wxWindow::FindWindowByName("okButtonRingtone")), ExpectFile(Path("other.BIN")));
  EXPECT_EQ(LastCall().args.at(3), Path("other.txt"));
  EXPECT_EQ(LastCall().args.at(4), Path("other.BIN.bin"));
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

}  // namespace
}  // namespace quorvel::test
