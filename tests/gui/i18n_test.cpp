// The program under a German desktop: its own texts in German from the
// catalogs of the build tree, the tool's questions with the tool's German
// answers, and the command lines exactly as under any other language.
#include <glib.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/texts.h"
#include "app/translations.h"
#include "gui/fixture.h"

namespace quorvel::test {
namespace {

// A German desktop (see DesktopLanguage).
class GermanDesktop : public DesktopLanguage {
 public:
  GermanDesktop() : DesktopLanguage("de", "de_DE.UTF-8") {}
};

class GermanWindow : public GuiTest {
 protected:
  GermanDesktop german_;
};

TEST_F(GermanWindow, CaptionsMenusAndBoxesAreGermanAndCommandLinesAreNot) {
  ASSERT_NE(Start(), nullptr);
  wxNotebook* tabs = frame_->Tabs();
  ASSERT_EQ(tabs->GetPageCount(), 7u);
  const char* captions[] = {"Allgemein", "Telefon", "SMS", "Logo", "Klingeltöne", "Datensicherung", "Erweitert"};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(tabs->GetPageText(i), wxString::FromUTF8(captions[i])) << i;
  // Two words for two things: the pane's answer kept in a file, a message stored in the phone.
  EXPECT_EQ(Find<wxButton>("OutputSaveButton")->GetLabel(), "Ausgabe sichern");
  EXPECT_EQ(Find<wxButton>("SMSSaveButton")->GetLabel(), "Ins Telefon");
  EXPECT_EQ(Find<wxStaticText>("OutputLabel")->GetLabel(), "GAMMU-Ausgabe");
  EXPECT_EQ(Find<wxButton>("button")->GetLabel(), "Erkennen");
  EXPECT_EQ(Find<wxButton>("SMSSendButton")->GetLabel(), "Senden");
  EXPECT_EQ(Find<wxButton>("GetAllSMSButton2")->GetLabel(), "SMS sichern");
  EXPECT_EQ(Find<wxButton>("GetDisplayButton")->GetLabel(), "Displaystatus");
  wxMenuBar* bar = frame_->GetMenuBar();
  EXPECT_EQ(bar->GetMenuLabel(0), "&Datei");
  EXPECT_EQ(bar->GetMenuLabel(1), "&Telefon");
  EXPECT_EQ(bar->GetMenuLabel(2), "&Hilfe");
  EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(0)->GetItemLabel(), "&Beenden\tAlt-X");

  // The box speaks German; the line the button runs does not change.
  Press("button");
  EXPECT_EQ(frame_->GetRunner().Cli(), "gammu nothing --identify > gammu.tmp");
  EXPECT_EQ(Status(), "GAMMU command line:  gammu nothing --identify > gammu.tmp");
  wxString message;
  wxTEST_DIALOG(Press("ResetSettingsButton"), wxExpectModal<FourAnswerBox>(wxCANCEL, &message));
  EXPECT_EQ(message, wxString::FromUTF8("Warnung: Telefon-Reset|ACHTUNG! DAS TELEFON WIRD ZURÜCKGESETZT! SIND SIE "
                                        "SICHER?"));
  EXPECT_EQ(frame_->GetRunner().Cli(), "gammu nothing --identify > gammu.tmp");
}

TEST_F(GermanWindow, AboutNamesTheIncludedLanguagesInGerman) {
  ASSERT_NE(Start(), nullptr);
  const wxString about = AboutText();
  wxTEST_DIALOG(
      {
        wxCommandEvent event(wxEVT_MENU, wxID_ABOUT);
        frame_->ProcessWindowEvent(event);
      },
      ExpectMessage(about, wxString::FromUTF8("Über Quorvel"), wxICON_INFORMATION));
  EXPECT_TRUE(about.Contains(wxString::FromUTF8("- eine grafische Oberfläche für GAMMU\n"))) << about;
  // Each language in its own words, in the order of their codes.
  EXPECT_TRUE(about.Contains(wxString::FromUTF8("\nSprachen: English, Čeština, Deutsch, Español, Français\n")))
      << about;
}

class GermanTool : public RealToolTest {
 protected:
  GermanDesktop german_;
};

// The tool asks in German and takes only its German words; the box says
// what they mean in the program's German, and the backup completes.
TEST_F(GermanTool, BackupSmsQuestionsShowTheToolsGermanAnswers) {
  if (!german_.ToolLocale()) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
  int status = -1;
  for (const char* text : {"erste Nachricht", "zweite Nachricht"}) {
    WriteBytes(Path("seed.txt"), text);
    Tool("savesms TEXT -sender 555 < seed.txt", &status);
    ASSERT_EQ(status, 0);
  }
  ASSERT_NE(Start(), nullptr);
  ExpectQuestion::Seen deleting, folder;
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt")), ExpectQuestion("nein", &deleting),
                ExpectQuestion("IMMER", &folder));
  EXPECT_TRUE(deleting.question.EndsWith("(ja/nein/IMMER/EINMAL/NIE)")) << deleting.question;
  EXPECT_EQ(deleting.captions, (std::vector<wxString>{"Ja", "Nein", "Immer", "Einmal", "Nie"}));
  EXPECT_EQ(deleting.tooltips, (std::vector<wxString>{"", "", "Ja zu dieser und jeder weiteren Frage",
                                                      "Ja zu dieser, Nein zu jeder weiteren Frage",
                                                      "Nein zu dieser und jeder weiteren Frage"}));
  EXPECT_EQ(deleting.defaultCaption, "Nein");
  EXPECT_TRUE(folder.question.EndsWith("(ja/nein/IMMER/EINMAL/NIE)")) << folder.question;
  EXPECT_EQ(Status().utf8_string(),
            "smsback.txt enthält 2 Nachrichten.   GAMMU command line:   gammu nothing --backupsms smsback.txt > "
            "gammu.tmp");
  const std::string kept = Tool("getallsms");
  EXPECT_NE(kept.find("erste Nachricht"), std::string::npos) << "deleted: " << kept;
  EXPECT_NE(kept.find("zweite Nachricht"), std::string::npos) << "deleted: " << kept;
}

// Czech counts in three forms: one, two to four, and the rest.
class CzechWindow : public GuiTest {
 protected:
  DesktopLanguage czech_{"cs", "cs_CZ.UTF-8"};
};

TEST_F(CzechWindow, TheSmsCounterTakesTheFormOfItsNumber) {
  ASSERT_NE(Start(), nullptr);
  const std::pair<const char*, const char*> rows[] = {
      {"", "0 znak\xC5\xAF, GSM, 1 SMS"},      {"a", "1 znak, GSM, 1 SMS"},
      {"abc", "3 znaky, GSM, 1 SMS"},          {"\xD0\x96\xD0\x96\xD0\x96\xD0\x96", "4 znaky, Unicode, 1 SMS"},
      {"abcde", "5 znak\xC5\xAF, GSM, 1 SMS"},
  };
  for (const auto& [text, count] : rows) {
    Find<wxTextCtrl>("SMSText")->SetValue(wxString::FromUTF8(text));
    EXPECT_EQ(Find<wxStaticText>("SMSCountLabel")->GetLabelText().utf8_string(), count) << text;
  }
}

// GTK's own texts (the file chooser's buttons, Yes and No) come from GTK's
// catalog in the user's language, while the C library still reads bytes as
// it did.
TEST_F(CzechWindow, GtksOwnTextsFollowTheLanguageAndBytesAreReadAsBefore) {
  ASSERT_NE(Start(), nullptr);
  if (!std::ifstream("/usr/share/locale/cs/LC_MESSAGES/gtk30.mo")) GTEST_SKIP() << "GTK's Czech catalog is missing";
  EXPECT_STREQ(g_dgettext("gtk30", "_Cancel"), "_Zru\xC5\xA1it");
  EXPECT_STREQ(g_dgettext("gtk30", "_Yes"), "_Ano");
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  UseNoTranslations();
  EXPECT_STREQ(g_dgettext("gtk30", "_Cancel"), "_Cancel");
}

}  // namespace
}  // namespace quorvel::test
