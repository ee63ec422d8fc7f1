/*
 * Builds the main tab: a debug-level radio group, a five-button settings-reset group and a
 * two-button phone-reset group, each reset group with its own GO! button, plus Identify. The two
 * reset groups sit on their own panels, which in wxWidgets keeps them as separate radio groups
 * while they share the one reset_ array. Radio clicks only record the chosen word: the debug word
 * goes into the session, the reset words into members. The GO! buttons send the recorded word to
 * the tool together with a confirmation.
 */
#include "pages/main_page.h"

#include <wx/translation.h>
#include <wx/button.h>
#include <wx/radiobut.h>

#include "boxes/four_answer_box.h"
#include "runner/runner.h"
#include "runner/session.h"

namespace quorvel {

// Indexed like debug_: the word the tool takes for each debug level.
const std::array<const char*, 5> MainPage::DebugTypes = {"nothing", "text", "textall", "errors", "binary"};
// Indexed like reset_: entries 0-4 go with --resetphonesettings, and entries 5-6 go with --reset.
const std::array<const char*, 7> MainPage::ResetTypes = {"PHONE", "DEV", "UIF", "ALL", "FACTORY", "SOFT", "HARD"};

namespace {
// The word of the selected button among buttons[from, to), or none.
template <std::size_t N>
wxString SelectedWord(const std::array<wxRadioButton*, N>& buttons, const std::array<const char*, N>& words,
                      std::size_t from, std::size_t to) {
  // If selected equals to, nothing in the range is checked. For example, with reset_[6] checked
  // and the range [5,7), selected is 6 and the word is HARD.
  const std::size_t selected = Page::SelectedIn(buttons, from, to);
  return selected < to ? words[selected] : "";
}
}  // namespace

MainPage::MainPage(wxNotebook* tabs, Runner& runner, Session& session) : Page(tabs, "tabMain", runner, session) {
  MakeBox(this, _("Phone specs"), {300, 10}, {300, 150}, "BoxPhoneSpecs");
  MakeButton(this, _("Identify"), {415, 165}, wxDefaultSize, "button")->Bind(wxEVT_BUTTON, &MainPage::Identify, this);

  MakeBox(this, _("Gammu debug level"), {10, 10}, {110, 130}, "BoxDebug");
  // Only the first caption is translated; the others are the tool's own words and appear as they
  // are.
  const wxString debugCaptions[] = {_("Nothing"), "text", "textall", "errors", "binary"};
  for (std::size_t i = 0; i < debug_.size(); ++i)
    debug_[i] =
        MakeRadio(this, debugCaptions[i], {30, 30 + 20 * static_cast<int>(i)}, wxString::Format("Debug[%zu]", i + 1));

  wxPanel* settings = MakePanel(this, {135, 10}, {115, 130}, "PanelReset");
  MakeBox(settings, _("Reset phone settings"), {0, 0}, {115, 130}, "BoxReset");
  // Settings buttons take indices 0-4 and phone buttons take 5-6, while their window names count
  // from 1: Reset[1] to Reset[7].
  for (std::size_t i = 0; i < 5; ++i)
    reset_[i] =
        MakeRadio(settings, ResetTypes[i], {10, 20 + 20 * static_cast<int>(i)}, wxString::Format("Reset[%zu]", i + 1));
  wxButton* settingsGo = MakeButton(settings, "GO!", {63, 40}, {40, 40}, "ResetSettingsButton");

  wxPanel* phone = MakePanel(this, {135, 140}, {115, 130}, "PanelResetPhone");
  MakeBox(phone, _("Phone reset"), {0, 0}, {115, 60}, "BoxReset");
  for (std::size_t i = 5; i < 7; ++i)
    reset_[i] =
        MakeRadio(phone, ResetTypes[i], {10, 15 + 20 * static_cast<int>(i - 5)}, wxString::Format("Reset[%zu]", i + 1));
  wxButton* phoneGo = MakeButton(phone, "GO!", {65, 17}, {40, 35}, "ResetPhoneButton");

  for (wxRadioButton* button : debug_) button->Bind(wxEVT_RADIOBUTTON, &MainPage::DebugClicked, this);
  for (std::size_t i = 0; i < 5; ++i) reset_[i]->Bind(wxEVT_RADIOBUTTON, &MainPage::ResetSettingsClicked, this);
  for (std::size_t i = 5; i < 7; ++i) reset_[i]->Bind(wxEVT_RADIOBUTTON, &MainPage::ResetPhoneClicked, this);
  settingsGo->Bind(wxEVT_BUTTON, &MainPage::ResetSettings, this);
  phoneGo->Bind(wxEVT_BUTTON, &MainPage::ResetPhone, this);

  // Clearing every button before checking 0 and 5 leaves exactly one checked button in each group.
  for (wxRadioButton* button : debug_) button->SetValue(false);
  for (wxRadioButton* button : reset_) button->SetValue(false);
  debug_[0]->SetValue(true);
  reset_[0]->SetValue(true);
  reset_[5]->SetValue(true);
  // Selecting from the program raises no event: the words are set here.
  session_.SetDebugLevel(DebugTypes[0]);
  resetParamSettings_ = ResetTypes[0];
  resetParamPhone_ = ResetTypes[5];
}

void MainPage::Identify(wxCommandEvent&) { runner_.Run(Command::Tool(" --identify").Shown(Command::Look::kIdentify)); }

void MainPage::DebugClicked(wxCommandEvent&) {
  session_.SetDebugLevel(SelectedWord(debug_, DebugTypes, 0, debug_.size()));
}

void MainPage::ResetSettingsClicked(wxCommandEvent&) { resetParamSettings_ = SelectedWord(reset_, ResetTypes, 0, 5); }

void MainPage::ResetPhoneClicked(wxCommandEvent&) { resetParamPhone_ = SelectedWord(reset_, ResetTypes, 5, 7); }

bool MainPage::ConfirmReset() const {
  return GoesOn(
      AskFourAnswers(Top(), _("WARNING! PHONE IS GOING TO BE RESET! ARE YOU SURE?"), _("Phone reset warning")));
}

void MainPage::ResetSettings(wxCommandEvent&) {
  // The confirmation goes along as a callable. The word sent is the one last recorded by
  // ResetSettingsClicked or by the constructor.
  runner_.Run(Command::Tool(" --resetphonesettings " + resetParamSettings_).Shown(Command::Look::kBare),
              [this] { return ConfirmReset(); });
}

void MainPage::ResetPhone(wxCommandEvent&) {
  // Uses the phone-reset word, SOFT or HARD, that was last recorded.
  runner_.Run(Command::Tool(" --reset " + resetParamPhone_).Shown(Command::Look::kBare),
              [this] { return ConfirmReset(); });
}

}  // namespace quorvel
