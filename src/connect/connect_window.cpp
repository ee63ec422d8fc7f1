/*
 * A dialog that takes the user through finding a phone, testing it with the tool and keeping the
 * tested settings in the user's configuration. Search runs gammu-detect and merges its finds with
 * device nodes into found_, and picking a row fills the fields. Test runs "gammu identify" against
 * a private configuration file and records the outcome in tested_, answered_ and identity_. Keep
 * writes those settings, then asks the tool again without a file to learn whether it reads them.
 * SettingsChanged ties the steps together: any edit away from tested_ drops the last result and
 * disables keeping.
 */
#include "connect/connect_window.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/connect/detect.h"
#include "core/connect/ini_line.h"
#include "app/accessible.h"
#include "core/engine/command.h"
#include "core/engine/output_lines.h"
#include "core/engine/private_folder.h"
#include "core/engine/quote.h"
#include "runner/runner.h"
#include "core/engine/translated.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

wxString Title() { return _("Connect phone"); }
constexpr int kTextWidth = 460;

// Tool output is decoded with DecodeToolText. Field text goes back as UTF-8 with surrounding
// blanks trimmed, so " /dev/ttyUSB0 " and "/dev/ttyUSB0" count as the same setting.
wxString FromBytes(const std::string& bytes) { return DecodeToolText(bytes); }
std::string ToBytes(const wxString& text) { return connect::TrimBlanks(text.utf8_string()); }

// The whole file as raw bytes, with no line-end translation.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name a screen reader says for `window`: the widget that takes the
// focus carries it (a list's tree view sits in a scrolled window).
// (A choice's button inside its combo box.)
void NameForScreenReaders(wxWindow* window, const wxString& name) { DescribeWindow(window, name, nullptr); }

// Long texts break at word ends as the toolkit lays them out: the text
// itself stays as written, for screen readers too.
wxStaticText* Wrapping(wxStaticText* label, int chars) {
  // Reaches the GTK label beneath the wx control, so this depends on wxWidgets being built on GTK.
  // `chars` caps the label's natural width; the text itself is left as written.
  GtkLabel* widget = GTK_LABEL(label->GetHandle());
  gtk_label_set_line_wrap(widget, TRUE);
  gtk_label_set_max_width_chars(widget, chars);
  return label;
}

// One "Name: value" line per non-empty field. Trim drops the final newline, and the result is
// empty when no field is set.
wxString IdentityText(const connect::PhoneIdentity& identity) {
  wxString text;
  const auto line = [&](const wxString& name, const std::string& value) {
    if (!value.empty()) text += name + ": " + FromBytes(value) + "\n";
  };
  line(_("Manufacturer"), identity.manufacturer);
  line(_("Model"), identity.model);
  line(_("IMEI"), identity.imei);
  return text.Trim();
}

// The model part is left out when no model is set, since the model field is optional.
wxString SettingsText(const connect::PhoneSettings& settings) {
  if (!settings.model.empty()) {
    // TRANSLATORS: a device, its connection type and model, e.g. "/dev/ttyUSB0 (connection at, model dummy)".
    const wxString format = _("%s (connection %s, model %s)");
    return wxString::Format(format, FromBytes(settings.device), FromBytes(settings.connection),
                            FromBytes(settings.model));
  }
  // TRANSLATORS: a device and its connection type, e.g. "/dev/ttyUSB0 (connection at)".
  return wxString::Format(_("%s (connection %s)"), FromBytes(settings.device), FromBytes(settings.connection));
}

}  // namespace

std::string CurrentUserConfigPath() { return connect::UserConfigPath(connect::CurrentToolHomes()); }

// Gives one of four answers: the tool is not configured at all, the user's file is missing (so the
// system's configuration applies), the user's file names no device, or the device and file the
// tool talks to. An existing file that names no device gets its own message rather than a blank
// device in the sentence.
wxString DescribeSetUp(bool toolConfigured) {
  if (!toolConfigured) return Translated("No phone set up: Phone > Connect phone\u2026 finds one and tests it.");
  const std::string path = CurrentUserConfigPath();
  std::error_code ignored;
  if (!fs::exists(path, ignored)) return _("The tool uses the system's configuration.");
  const connect::PhoneSettings settings = connect::ReadPhoneSettings(ReadAll(path));
  if (settings.device.empty())
    return wxString::Format(_("The tool's configuration (%s) names no device."), FromBytes(path));
  // TRANSLATORS: the device with its settings, then the configuration file.
  return wxString::Format(_("The tool talks to %s, set in %s."), SettingsText(settings), FromBytes(path));
}

// Asks the tool for its version again, hidden from view and answering in the user's language.
// Returns nullopt when no private folder can be made, the run fails or the answer file is empty;
// otherwise returns the answer's first line.
std::optional<std::string> ProbeAgain(Runner& runner) {
  const PrivateFolder folder(runner.Host().Ending(), "connect");
  if (folder.Path().empty()) return std::nullopt;
  const std::string answer = folder.Path() + "/version";
  Command probe =
      Command::Program("gammu", " --version").ReadInto(wxString::FromUTF8(answer)).Shown(Command::Look::kHidden);
  // The title shows the version line in the user's language, as at start.
  probe.englishAnswers = false;
  if (!runner.Run(probe)) return std::nullopt;
  const std::string text = ReadAll(answer);
  if (text.empty()) return std::nullopt;
  return FirstLineOf(answer);
}

// The three step boxes are built before SetSizerAndFit, so the first fit includes them.
// FillList({}) lists the device nodes already present before any search.
ConnectWindow::ConnectWindow(wxWindow* parent, Links links)
    : wxDialog(parent, wxID_ANY, Title(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
               "ConnectWindow"),
      links_(std::move(links)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  now_ = Wrapping(new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "ConnectNowText"), 80);
  top->Add(now_, wxSizerFlags().Expand().Border(wxALL, 10));
  BuildFind(top);
  BuildTest(top);
  BuildKeep(top);
  auto* close = new wxButton(this, wxID_CANCEL, _("Close"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             "ConnectCloseButton");
  top->Add(close, wxSizerFlags().Right().Border(wxALL, 10));
  SetSizerAndFit(top);

  FillList({});
  ShowHint();
  ShowNow();
  // Enter in a field tests the settings typed; Escape closes.
  SetDefaultItem(test_);
  SetEscapeId(wxID_CANCEL);
  CentreOnParent();
  device_->SetFocus();
  // A write of the configuration that was killed part way left its new file.
  connect::RemoveStrayNewFiles(connect::LinkTarget(CurrentUserConfigPath()));
}

ConnectWindow::~ConnectWindow() = default;

// Controls are created as children of the static box, as wxStaticBoxSizer expects, rather than of
// the dialog. Editing either field or changing the connection calls SettingsChanged, so an earlier
// test result is dropped once the fields differ from it.
void ConnectWindow::BuildFind(wxSizer* top) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("1. Find"));
  wxWindow* area = box->GetStaticBox();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* search = new wxButton(area, wxID_ANY, _("Search"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "ConnectSearchButton");
  search->SetToolTip(_("Ask gammu-detect where a phone may be connected"));
  row->Add(search, wxSizerFlags().Center());
  foundText_ = new wxStaticText(area, wxID_ANY, _("asks gammu-detect where a phone may be connected."),
                                wxDefaultPosition, wxDefaultSize, 0, "ConnectFoundText");
  row->Add(foundText_, wxSizerFlags(1).Center().Border(wxLEFT, 8));
  box->Add(row, wxSizerFlags().Expand().Border(wxALL, 5));
  list_ = new wxListBox(area, wxID_ANY, wxDefaultPosition, wxSize(kTextWidth, 110), 0, nullptr, wxLB_SINGLE,
                        wxDefaultValidator, "ConnectFoundList");
  NameForScreenReaders(list_, _("Places a phone may answer"));
  box->Add(list_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 5));

  auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
  grid->AddGrowableCol(1);
  const auto label = [&](const wxString& text, const char* name) {
    grid->Add(new wxStaticText(area, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name),
              wxSizerFlags().CenterVertical());
  };
  label(_("&Device:"), "ConnectDeviceLabel");
  device_ = new wxTextCtrl(area, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER, wxDefaultValidator,
                           "ConnectDeviceText");
  device_->SetHint(_("/dev/ttyUSB0 or a Bluetooth address"));
  NameForScreenReaders(device_, _("Device or Bluetooth address"));
  grid->Add(device_, wxSizerFlags().Expand());
  label(_("&Connection:"), "ConnectConnectionLabel");
  connection_ = new wxChoice(area, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                             "ConnectConnectionChoice");
  for (const connect::ConnectionType& type : connect::ConnectionTypes()) connection_->Append(type.name);
  // "at" is the connection shown until the user or a picked row changes it.
  connection_->SetStringSelection("at");
  NameForScreenReaders(connection_, _("Connection type"));
  grid->Add(connection_, wxSizerFlags());
  // An empty cell keeps the hint in the right-hand column, under the connection choice.
  grid->AddSpacer(0);
  hint_ =
      Wrapping(new wxStaticText(area, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "ConnectConnectionHint"), 60);
  grid->Add(hint_, wxSizerFlags().Expand());
  label(_("&Model (optional):"), "ConnectModelLabel");
  model_ = new wxTextCtrl(area, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER, wxDefaultValidator,
                          "ConnectModelText");
  model_->SetHint(_("empty: the tool finds out"));
  NameForScreenReaders(model_, _("Model, optional"));
  grid->Add(model_, wxSizerFlags().Expand());
  box->Add(grid, wxSizerFlags().Expand().Border(wxALL, 5));
  top->Add(box, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, 10));

  search->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); });
  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnPick(); });
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnPick(); });
  connection_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    ShowHint();
    SettingsChanged();
  });
  device_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { SettingsChanged(); });
  model_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { SettingsChanged(); });
  // Enter in a field tests what is typed.
  device_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnTest(); });
  model_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnTest(); });
}

void ConnectWindow::BuildTest(wxSizer* top) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("2. Test"));
  wxWindow* area = box->GetStaticBox();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  test_ = new wxButton(area, wxID_ANY, _("&Test"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                       "ConnectTestButton");
  test_->SetToolTip(_("Ask the phone who it is, with exactly these settings"));
  row->Add(test_, wxSizerFlags().Top());
  auto* texts = new wxBoxSizer(wxVERTICAL);
  result_ =
      new wxStaticText(area, wxID_ANY, _("Not tested yet."), wxDefaultPosition, wxDefaultSize, 0, "ConnectResultText");
  texts->Add(result_, wxSizerFlags().Expand());
  next_ =
      Wrapping(new wxStaticText(area, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "ConnectNextStepText"), 70);
  texts->Add(next_, wxSizerFlags().Expand().Border(wxTOP, 4));
  row->Add(texts, wxSizerFlags(1).Border(wxLEFT, 8));
  box->Add(row, wxSizerFlags().Expand().Border(wxALL, 5));
  top->Add(box, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, 10));
  test_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTest(); });
}

void ConnectWindow::BuildKeep(wxSizer* top) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("3. Keep"));
  wxWindow* area = box->GetStaticBox();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  keep_ = new wxButton(area, wxID_ANY, _("&Use this phone"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                       "ConnectUseButton");
  keep_->SetToolTip(_("Write the tested settings into the tool's configuration"));
  // Keep starts disabled; only SettingsChanged enables it, after a test has answered for the
  // settings now shown.
  keep_->Disable();
  row->Add(keep_, wxSizerFlags().Top());
  kept_ = Wrapping(new wxStaticText(area, wxID_ANY, _("A phone that answered the test can be kept."), wxDefaultPosition,
                                    wxDefaultSize, 0, "ConnectKeepText"),
                   70);
  row->Add(kept_, wxSizerFlags(1).Border(wxLEFT, 8));
  box->Add(row, wxSizerFlags().Expand().Border(wxALL, 5));
  top->Add(box, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, 10));
  keep_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnKeep(); });
}

connect::PhoneSettings ConnectWindow::Settings() const {
  // The order is device, connection, model, and ToBytes trims each one.
  return {ToBytes(device_->GetValue()), ToBytes(connection_->GetStringSelection()), ToBytes(model_->GetValue())};
}

// Detected entries come first, in the order given, followed by each candidate node under
// links_.devRoot that no detected entry already names, with no name and a suggested connection.
// Rows are rebuilt in the same order, so row i is found_[i], which OnPick relies on. Example: if
// detection finds /dev/ttyACM0 and the nodes are ttyACM0 and ttyUSB0, the rows are ttyACM0
// (detected) and then ttyUSB0.
void ConnectWindow::FillList(const std::vector<Found>& detected) {
  found_ = detected;
  for (const std::string& node : connect::CandidateDevices(links_.devRoot)) {
    bool listed = false;
    for (const Found& entry : found_) listed = listed || entry.device == node;
    if (!listed) found_.push_back({node, "", connect::SuggestedConnection(node)});
  }
  list_->Clear();
  for (const Found& entry : found_) {
    const wxString name = entry.name.empty() ? _("device node") : FromBytes(entry.name);
    list_->Append(FromBytes(entry.device) + "  -  " + name + "  (" + FromBytes(entry.connection) + ")");
  }
}

void ConnectWindow::ShowHint() {
  const connect::ConnectionType* type = connect::FindConnectionType(ToBytes(connection_->GetStringSelection()));
  // The hint is stored untranslated and translated here; an unknown connection type clears it.
  hint_->SetLabelText(type ? wxGetTranslation(type->hint) : wxString());
  Relayout();
}

void ConnectWindow::ShowNow(const wxString& extra) {
  // When no toolConfigured callback is given, the tool counts as configured. A non-empty `extra`
  // replaces the set-up description; OnKeep uses this to show what the tool said.
  const bool configured = !links_.toolConfigured || links_.toolConfigured();
  // This window is where a phone is found: it speaks of its own steps, not of the menu that opens it.
  const wxString setUp =
      // TRANSLATORS: at the top of the Connect phone window, before the steps Find, Test and Keep.
      configured ? DescribeSetUp(true) : _("No phone set up yet: find one below, test it, then keep it.");
  // TRANSLATORS: %s says which phone the tool talks to now.
  now_->SetLabelText(wxString::Format(_("Now: %s"), extra.empty() ? setUp : extra));
  Relayout();
}

void ConnectWindow::Relayout() {
  // Texts changed: the window grows or shrinks to show them whole.
  GetSizer()->SetSizeHints(this);
  Layout();
}

// keep_ is enabled only when the last test answered and the fields equal tested_, field by field.
// Once they differ, the texts reset and testedOnce_ turns false, so later edits return early
// without resetting again. Typing the tested values back in still leaves Keep disabled, because
// answered_ was cleared.
void ConnectWindow::SettingsChanged() {
  const connect::PhoneSettings now = Settings();
  const bool same = now.device == tested_.device && now.connection == tested_.connection && now.model == tested_.model;
  keep_->Enable(answered_ && same);
  if (same || !testedOnce_) return;
  // The last test and keep speak of other settings: they go.
  testedOnce_ = false;
  answered_ = false;
  result_->SetLabelText(_("Not tested yet."));
  next_->SetLabelText("");
  kept_->SetLabelText(_("A phone that answered the test can be kept."));
  Relayout();
}

// Returns what the command wrote to "answer" in `folder`, together with its status. A run killed
// by signal 9 gets status 137. A run that did not happen or was stopped gets -1, whatever the
// other fields say.
ConnectWindow::ReadRun ConnectWindow::RunForAnswer(const std::string& folder, const wxString& program,
                                                   const wxString& words) {
  ReadRun run;
  const std::string answer = folder + "/answer";
  const Command command =
      Command::Program(program, words).ReadInto(wxString::FromUTF8(answer)).ShownWithoutRedirection();
  RunOutcome outcome;
  {
    // The Writing object lives only across the run and is gone before the answer file is read.
    const PrivateFolder::Writing privately;
    outcome = links_.runner.Run(command);
  }
  run.ran = outcome.ran;
  run.stopped = outcome.stopped;
  run.answer = ReadAll(answer);
  // The tool's exit status tells failures apart where the answer alone does
  // not; one ended by a signal counts as the shell counts it (128 + N).
  run.status = outcome.exitStatus;
  if (run.status < 0 && outcome.signal != 0) run.status = 128 + outcome.signal;
  if (!outcome.ran || outcome.stopped) run.status = -1;
  return run;
}

// An empty path means the folder could not be made. The user is told here, so callers only need to
// return.
bool ConnectWindow::Made(const PrivateFolder& folder) {
  if (!folder.Path().empty()) return true;
  wxMessageBox(
      wxString::Format(_("No private folder for the tool's answer could be made in %s."), wxFileName::GetTempDir()),
      Title(), wxOK | wxICON_ERROR, this);
  return false;
}

// A run that failed or was stopped leaves the list as it was. When something is found, the first
// row is selected and OnPick is called explicitly, because SetSelection sends no selection event;
// this fills the fields with that device.
void ConnectWindow::OnSearch() {
  const PrivateFolder folder(links_.runner.Host().Ending(), "connect");
  if (!Made(folder)) return;
  const ReadRun run = RunForAnswer(folder.Path(), "gammu-detect", "");
  if (!run.ran || run.stopped) {
    foundText_->SetLabelText(run.stopped ? _("The search was stopped.")
                                         : _("The search could not run; pick a device or type one."));
    return;
  }
  std::vector<Found> detected;
  // A found device without a connection type takes the one suggested for its device name.
  for (const connect::FoundDevice& device : connect::ParseDetectOutput(run.answer))
    detected.push_back({device.device, device.name,
                        device.connection.empty() ? connect::SuggestedConnection(device.device) : device.connection});
  FillList(detected);
  if (detected.empty())
    foundText_->SetLabelText(_("gammu-detect found nothing; is the phone plugged in? You can type a device."));
  else
    foundText_->SetLabelText(wxString::Format(
        TranslatedPlural("gammu-detect found %zu; pick one.", "gammu-detect found %zu; pick one.", detected.size()),
        detected.size()));
  if (!detected.empty()) {
    list_->SetSelection(0);
    OnPick();
  }
  Relayout();
}

void ConnectWindow::OnPick() {
  const int chosen = list_->GetSelection();
  // GetSelection may return wxNOT_FOUND, and the index is checked against found_ before use.
  // ChangeValue sends no text event, hence the explicit SettingsChanged call below. A connection
  // type that is not known leaves the choice as it was.
  if (chosen == wxNOT_FOUND || static_cast<std::size_t>(chosen) >= found_.size()) return;
  const Found& entry = found_[chosen];
  device_->ChangeValue(FromBytes(entry.device));
  if (connect::FindConnectionType(entry.connection)) connection_->SetStringSelection(entry.connection);
  ShowHint();
  SettingsChanged();
}

// State is reset and tested_ is set before any check, so even a test that fails early counts as
// tested for these settings, and Keep stays disabled until a later test answers.
void ConnectWindow::OnTest() {
  const connect::PhoneSettings settings = Settings();
  answered_ = false;
  testedOnce_ = true;
  tested_ = settings;
  identity_ = {};
  keep_->Disable();
  // Settings that SettingsProblem rejects are reported without making a folder or running the
  // tool.
  const std::string problem = connect::SettingsProblem(settings);
  if (!problem.empty()) {
    result_->SetLabelText(FromBytes(problem));
    next_->SetLabelText("");
    Relayout();
    return;
  }
  const PrivateFolder folder(links_.runner.Host().Ending(), "connect");
  if (!Made(folder)) return;
  // The tool reads exactly these settings, from a file of the user's alone
  // that goes with the folder.
  const connect::PrivateConfigFile config(settings, folder.Path());
  // A failure to write the private file is shown as the test's result.
  if (!config.ok()) {
    result_->SetLabelText(FromBytes(config.error()));
    next_->SetLabelText("");
    Relayout();
    return;
  }
  const ReadRun run =
      RunForAnswer(folder.Path(), "gammu", " -c " + QuotePath(wxString::FromUTF8(config.path())) + " identify");
  if (!run.ran || run.stopped) {
    result_->SetLabelText(run.stopped ? _("The test was stopped.") : _("The test could not run."));
    next_->SetLabelText("");
    Relayout();
    return;
  }
  // The device node is inspected after the run, so that reading the answer and choosing the next
  // step can take its state into account.
  const connect::DeviceState device = connect::InspectDevice(settings.device);
  const connect::TestOutcome outcome = connect::ReadIdentifyAnswer(run.answer, run.status, device);
  wxString said = FromBytes(connect::TestHeadline(outcome.result, settings.device));
  // Only a real phone's answer sets answered_ and identity_. Every other result leaves both as
  // they were reset above, so Keep stays disabled.
  if (outcome.result == connect::TestResult::kAnswered && outcome.standIn) {
    // Settings only the stand-in answered to reach no phone: written into
    // the user's configuration they would break the real tool's.
    said += "\n" + IdentityText(outcome.identity);
    next_->SetLabelText(
        _("This answer came from Quorvel's phone simulator, not from a phone, so these settings cannot be kept in "
          "your configuration. To connect a phone, install gammu (sudo apt-get install gammu) and start Quorvel "
          "again."));
  } else if (outcome.result == connect::TestResult::kAnswered) {
    said += "\n" + IdentityText(outcome.identity);
    answered_ = true;
    identity_ = outcome.identity;
    next_->SetLabelText(_("Next: \"Use this phone\" keeps these settings."));
  } else if (outcome.result == connect::TestResult::kOther) {
    next_->SetLabelText(
        wxString::Format(_("The tool said: %s"), FromBytes(connect::NextStep(outcome, settings.device))));
  } else if (outcome.result == connect::TestResult::kNoSuchDevice && settings.model == "dummy") {
    // TRANSLATORS: the next step when the folder given to the tool's dummy phone does not exist.
    next_->SetLabelText(_("Next: the dummy phone keeps its data in a folder: check the folder's name."));
  } else {
    // TRANSLATORS: %s is what to do next, e.g. "try another connection type, e.g. at19200".
    next_->SetLabelText(
        wxString::Format(_("Next: %s"), FromBytes(connect::NextStep(outcome, settings.device, device))));
  }
  result_->SetLabelText(said);
  // The fields now equal tested_, so SettingsChanged enables Keep exactly when answered_ was set.
  SettingsChanged();
  Relayout();
}

// The plan is made against the current configuration path and home, and a refusal stops before
// anything is asked. The user is asked only when PlanNeedsAsking says so, with No as the default.
// After writing, AskToolAgain checks what the tool reaches without -c. probeAgain runs either way,
// and an empty answer from AskToolAgain lets the header name the phone and its settings.
void ConnectWindow::OnKeep() {
  if (!answered_) return;
  const connect::ToolHomes homes = connect::CurrentToolHomes();
  const std::string path = connect::UserConfigPath(homes), home = connect::UserHome(homes);
  const connect::KeepPlan plan = connect::PlanKeep(path, tested_, home);
  if (!plan.refusal.empty()) {
    wxMessageBox(wxString::Format(_("The settings were not kept: %s"), FromBytes(plan.refusal)), Title(),
                 wxOK | wxICON_ERROR, this);
    return;
  }
  if (connect::PlanNeedsAsking(plan) && wxMessageBox(FromBytes(connect::DescribePlan(plan)), Title(),
                                                     wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
    return;
  const connect::KeepResult kept = connect::KeepSettings(links_.runner.Host().Ending(), path, tested_, home);
  if (!kept.ok) {
    wxMessageBox(wxString::Format(_("The settings were not kept: %s"), FromBytes(kept.error)), Title(),
                 wxOK | wxICON_ERROR, this);
    return;
  }
  // kept.changed is false when the file already held these settings; the backup is mentioned only
  // when one was made.
  wxString said = wxString::Format(!kept.changed ? _("%s already holds these settings.") : _("Written to %s."),
                                   FromBytes(kept.target));
  if (!kept.backupPath.empty())
    said += " " + wxString::Format(_("The old file is kept as %s."), FromBytes(kept.backupPath));
  const wxString heard = AskToolAgain();
  kept_->SetLabelText(said + (heard.empty() ? wxString() : "\n" + heard));
  if (links_.probeAgain) links_.probeAgain();
  if (!heard.empty()) {
    // The tool did not take the settings: the header says what it said.
    ShowNow(heard);
    return;
  }
  // The identity lines become one comma-separated phrase; with no identity, only the settings are
  // shown.
  wxString who = IdentityText(identity_);
  who.Replace("\n", ", ");
  // TRANSLATORS: the phone's maker, model and IMEI, then the device with its settings.
  const wxString on = _("%s on %s");
  const wxString where = who.empty() ? SettingsText(tested_) : wxString::Format(on, who, SettingsText(tested_));
  ShowNow(wxString::Format(_("The tool talks to %s, set in %s."), where, FromBytes(path)));
}

// An empty result means the tool, reading its own configuration, reaches tested_.device. It is
// also empty when no private folder can be made, in which case nothing is asked.
wxString ConnectWindow::AskToolAgain() {
  // The tool as it runs on its own, without naming a file: which device it
  // reaches is where its settings came from.
  const PrivateFolder folder(links_.runner.Host().Ending(), "connect");
  if (folder.Path().empty()) return {};
  const ReadRun run = RunForAnswer(folder.Path(), "gammu", " identify");
  if (!run.ran || run.stopped)
    return _("The tool was not asked whether it reads the new settings: the question was stopped.");
  const connect::TestOutcome outcome = connect::ReadIdentifyAnswer(run.answer, run.status);
  // Only the answer's first line, trimmed, is checked for the no-configuration message, and this
  // happens before the device is compared.
  if (connect::SaysNoConfiguration(connect::TrimBlanks(run.answer.substr(0, run.answer.find('\n')))))
    return _(
        "The tool still finds no configuration: it does not read this file. Is HOME or XDG_CONFIG_HOME set "
        "differently where the tool runs?");
  // Naming a different device means the tool reads other settings. Naming no device means the tool
  // gave no answer, and NextStep says what to do.
  if (outcome.device == tested_.device) return {};
  if (!outcome.device.empty())
    // TRANSLATORS: the device the tool talks to, which is not the one just kept.
    return wxString::Format(_("The tool still talks to %s: it reads other settings than these."),
                            FromBytes(outcome.device));
  return wxString::Format(_("The tool gave no answer with the new settings: %s"),
                          FromBytes(connect::NextStep(outcome, tested_.device)));
}

}  // namespace quorvel
