/*
 * Test support for the GUI cases: dialog expectations answer the modal boxes that the wx testing
 * hook intercepts, check what each box shows and copy it into pointers the caller owns. GuiTest
 * runs each case in its temporary folder, with the simulator's folder put first on PATH and the
 * simulator's switches cleared; Start then builds the main window and waits for its pages. The
 * widget helpers raise the same events a user's action would, and Calls reads the simulator's log
 * back into one record per call. RealToolTest takes the simulator off PATH and gives the real tool
 * a home of its own, while DesktopLanguage swaps the locale variables for one scope. WaitUntil
 * pumps the event loop, and the waits in this file go through it.
 */
#include "gui/fixture.h"
#include "common/shell_run.h"
#include "support/engine_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "app/translations.h"
#include "core/engine/output_lines.h"
#include "sim.h"

namespace quorvel::test {

int TestModalHook::Enter(wxDialog* dialog) {
  const int answer = wxTestingModalHook::Enter(dialog);
  // A wxID_NONE from the base hook becomes Cancel, so the code that opened the dialog sees it
  // dismissed.
  return answer == wxID_NONE ? wxID_CANCEL : answer;
}

// ADD_FAILURE is non-fatal, so the case goes on after a dialog it did not expect.
void TestModalHook::ReportFailure(const wxString& message) { ADD_FAILURE() << message.utf8_str().data(); }

int ExpectMessage::OnInvoked(wxMessageDialog* dialog) const {
  EXPECT_EQ(dialog->GetMessage(), text_);
  EXPECT_EQ(dialog->GetCaption(), caption_);
  // Only the icon bits are compared, so button and other style flags do not affect the check.
  EXPECT_EQ(dialog->GetMessageDialogStyle() & wxICON_MASK, icon_ & wxICON_MASK) << "icon of " << text_;
  if (parent_) *parent_ = dialog->GetParent();
  return answer_;
}

int ExpectMessageStarting::OnInvoked(wxMessageDialog* dialog) const {
  EXPECT_TRUE(dialog->GetMessage().StartsWith(start_)) << dialog->GetMessage();
  if (text_) *text_ = dialog->GetMessage();
  return wxID_OK;
}

int ExpectAsked::OnInvoked(wxMessageDialog* dialog) const {
  const std::string text = dialog->GetMessage().utf8_string();
  if (whole_) {
    EXPECT_EQ(text, text_);
  } else {
    // rfind starting at position 0 can only match at 0, so this is a prefix test.
    EXPECT_EQ(text.rfind(text_, 0), 0u) << text;
  }
  if (caption_) {
    EXPECT_EQ(dialog->GetCaption(), *caption_);
  }
  // Passes when either the wxYES or the wxNO style bit is set.
  EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxYES_NO) << text;
  if (seen_) *seen_ = dialog->GetMessage();
  return answer_;
}

int ExpectFile::OnInvoked(wxFileDialog* dialog) const {
  // What the dialog was set up with is recorded before the answer, so it is kept on Cancel too.
  if (seen_) {
    seen_->message = dialog->GetMessage();
    seen_->wildcard = dialog->GetWildcard();
    seen_->directory = dialog->GetDirectory();
    seen_->save = dialog->HasFlag(wxFD_SAVE);
    seen_->filename = dialog->GetFilename();
  }
  if (answer_ != wxID_OK) return answer_;
  // GTK takes the path a moment later.
  dialog->SetPath(path_);
  // Waits at most 500 ms and ignores the result, so OK is returned even if the path never showed.
  WaitUntil([dialog] { return !dialog->GetPath().empty(); }, 500);
  return wxID_OK;
}

void GuiTest::SetUp() {
  TempDirTest::SetUp();
  char cwd[4096];
  // If getcwd fails, "/" is used, so TearDown still has a folder to go back to.
  oldCwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  // Relative paths the program writes now land in the test's own folder.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  const char* path = std::getenv("PATH");
  // The simulator's folder comes first, so its gammu shadows any installed one; when PATH is
  // unset, /usr/bin:/bin stands in for it.
  setenv("PATH", (std::string(PHONESIM_DIR) + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  setenv("PHONESIM_LOG", Path("sim.log").c_str(), 1);
  setenv("PHONESIM_STATE", Path("phone").c_str(), 1);
  // setenv lasts for the whole process, so switches left by an earlier case or by the outer shell
  // are cleared here.
  for (const char* name :
       {"PHONESIM_ONLY", "PHONESIM_DELAY_MS", "PHONESIM_SILENT", "PHONESIM_BYTES", "PHONESIM_FROM_FILE",
        "PHONESIM_ERROR", "PHONESIM_HANG_MS", "PHONESIM_IGNORE_TERM", "PHONESIM_CRLF"})
    unsetenv(name);
}

void GuiTest::TearDown() {
  if (frame_) delete frame_;
  frame_ = nullptr;
  // The earlier folder is restored before the base class's tear-down runs.
  if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldCwd_;
  TempDirTest::TearDown();
}

MainFrame* GuiTest::Start() {
  // The result may be null; each later step checks it.
  frame_ = StartUp(test::Host());
  EXPECT_NE(frame_, nullptr) << "the tool did not answer";
  // The phone's state is read when a case asks for it, never in the middle
  // of another case's runs.
  if (frame_) frame_->PhoneState()->Stop();
  if (frame_) {
    // Uses WaitUntil's default limit of 5000 ms.
    EXPECT_TRUE(WaitUntil([this] { return frame_->AllPagesBuilt(); })) << "pages left unbuilt";
  }
  return frame_;
}

void GuiTest::Click(wxWindow* button) const {
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

bool GuiTest::PressStop() const {
  // The progress window is searched among all top-level windows rather than under frame_; the Stop
  // button is then looked for inside it.
  wxWindow* progress = wxWindow::FindWindowByName("CommandProgress");
  if (!progress || !progress->IsShown()) return false;
  Click(wxWindow::FindWindowByName("StopButton", progress));
  return true;
}

// ChangeValue, unlike SetValue, raises no text event.
void GuiTest::Type(const wxString& field, const wxString& text) { Find<wxTextCtrl>(field)->ChangeValue(text); }

void GuiTest::Choose(const wxString& radio) {
  wxRadioButton* button = Find<wxRadioButton>(radio);
  // SetValue raises no event, so the selection event is built by hand, with 1 as its int the way a
  // real click carries it.
  button->SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
  event.SetEventObject(button);
  event.SetInt(1);
  button->GetEventHandler()->ProcessEvent(event);
}

void GuiTest::Tick(const wxString& box) {
  wxCheckBox* check = Find<wxCheckBox>(box);
  check->SetValue(!check->GetValue());
  wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
  event.SetEventObject(check);
  // The event carries the new state: 1 for ticked, 0 for cleared.
  event.SetInt(check->GetValue());
  check->GetEventHandler()->ProcessEvent(event);
}

void GuiTest::WithFields(const std::map<wxString, wxString>& fields, const std::function<void()>& action) {
  std::map<wxString, wxString> before;
  for (const auto& [field, text] : fields) {
    before[field] = Find<wxTextCtrl>(field)->GetValue();
    Type(field, text);
  }
  action();
  // The old texts go back through Type, so neither step raises text events.
  for (const auto& [field, text] : before) Type(field, text);
}

SimCall GuiTest::LastCall() const {
  const auto calls = Calls();
  // An empty log gives a default SimCall whose fields are all empty.
  return calls.empty() ? SimCall{} : calls.back();
}

bool WaitUntil(const std::function<bool()>& condition, int ms) {
  // The condition is tried before each pump, so one that already holds returns true at once; after
  // that each round yields, runs idle handlers and sleeps 1 ms.
  const wxLongLong end = wxGetLocalTimeMillis() + ms;
  while (!condition()) {
    if (wxGetLocalTimeMillis() > end) return false;
    wxYield();
    wxTheApp->ProcessIdle();
    wxMilliSleep(1);
  }
  return true;
}

void GuiTest::Settle(wxWindow* window) const {
  // A null window means the main window.
  if (!window) window = frame_;
  bool painted = false;
  const auto paint = [&painted](wxPaintEvent& event) {
    painted = true;
    // Skip lets the window's own paint handler still run.
    event.Skip();
  };
  // Binding before Refresh keeps the paint from being missed.
  window->Bind(wxEVT_PAINT, paint);
  window->Refresh();
  EXPECT_TRUE(WaitUntil([&] { return painted; })) << window->GetName() << " was not painted";
  window->Unbind(wxEVT_PAINT, paint);
}

// Only the first field of the status bar is read.
wxString GuiTest::Status() const { return frame_->GetStatusBar()->GetStatusText(0); }
wxString GuiTest::Pane() const { return frame_->OutputText()->GetValue(); }

std::string GuiTest::NoToolPath() const {
  const std::string empty = Path("no-tool");
  // The mkdir result is ignored, so calling this again, when the folder already exists, is fine.
  mkdir(empty.c_str(), 0755);
  return empty;
}

std::vector<SimCall> GuiTest::Calls() const {
  std::vector<SimCall> calls;
  // A line "call" opens a new record, and each other line is "key TAB escaped value" added to the
  // latest record. For example "call", "arg\tgammu", "arg\t--identify" gives args {"gammu",
  // "--identify"}; lines before the first "call", lines without a tab and unknown keys are
  // skipped.
  std::istringstream log(ReadBytes(Path("sim.log")));
  std::string line;
  while (std::getline(log, line)) {
    if (line == "call") {
      calls.emplace_back();
      continue;
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || calls.empty()) continue;
    const std::string key = line.substr(0, tab), value = sim::Unescape(line.substr(tab + 1));
    SimCall& call = calls.back();
    if (key == "arg")
      call.args.push_back(value);
    else if (key == "cwd")
      call.cwd = value;
    else if (key == "shell")
      call.shell = value;
    else if (key == "stdin")
      call.stdinBytes = value;
    else if (key == "answer")
      call.answers.push_back(value);
  }
  return calls;
}

void RealToolTest::SetUp() {
  GuiTest::SetUp();
  // PATH already has the simulator prepended at this point. An unset variable is saved as "", and
  // TearDown unsets every variable saved that way, so a variable that was set but empty also comes
  // back unset.
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "PATH"}) {
    const char* value = std::getenv(name);
    savedEnv_[name] = value ? value : "";
  }
  // The search path without the simulator.
  std::string path, entry;
  std::istringstream entries(savedEnv_["PATH"]);
  // Drops each entry exactly equal to PHONESIM_DIR and keeps the order: "/sim:/usr/bin:/bin"
  // becomes "/usr/bin:/bin" when the simulator's folder is "/sim".
  while (std::getline(entries, entry, ':'))
    if (entry != PHONESIM_DIR) path += (path.empty() ? "" : ":") + entry;
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(std::system("command -v gammu >/dev/null"), 0)
      << "gammu is not installed: the test set-up installs Debian's package";

  const std::string home = Path("home");
  phone_ = Path("home/phone");
  ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(phone_.c_str(), 0755), 0);
  // The configuration names phone_ as the device.
  WriteBytes(home + "/.gammurc", "[gammu]\ndevice = " + phone_ + "\nconnection = none\nmodel = dummy\n");
  setenv("HOME", home.c_str(), 1);
  // The tool looks there before the home's file; nothing of the user's may answer.
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
}

void RealToolTest::TearDown() {
  // The base tear-down (working folder and frame) runs before the variables are restored.
  GuiTest::TearDown();
  for (const auto& [name, value] : savedEnv_) {
    if (value.empty())
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  }
}

namespace {

// Runs `program args` in the working folder; its standard output, and its
// exit status in `status` when given. Nobody answers questions, unless
// `args` brings input.
std::string Output(const std::string& program, const std::string& args, int* status) {
  // Any '<' in args, even a quoted one, counts as input. For example, "--identify" runs as "gammu
  // --identify </dev/null 2>/dev/null".
  const std::string input = args.find('<') == std::string::npos ? " </dev/null" : "";
  const ShellResult result = RunShell(program + args + input + " 2>/dev/null");
  if (status) *status = result.code;
  return result.out;
}

}  // namespace

std::string RealToolTest::Tool(const std::string& args, int* status) const { return Output("gammu ", args, status); }

std::string RealToolTest::Simulator(const std::string& args, int* status) const {
  // Its own state file keeps it apart from the PHONESIM_STATE that SetUp set; the literal
  // PHONESIM_DIR is joined to the strings at compile time.
  return Output("PHONESIM_STATE='" + Path("sim-phone") + "' " PHONESIM_DIR "/gammu ", args, status);
}

std::string GermanLocales() {
  // Made once per test run: localedef takes a second.
  static const std::string folder = [] {
    // The folder is named by process id, and the static lambda runs once per process. A failed
    // localedef caches the empty string, so it is not retried.
    const std::string where = "/tmp/quorvel-locales-" + std::to_string(getpid());
    mkdir(where.c_str(), 0700);
    const std::string make = "localedef -i de_DE -f UTF-8 " + where + "/de_DE.UTF-8 >/dev/null 2>&1";
    return std::system(make.c_str()) == 0 ? where : std::string();
  }();
  return folder;
}

DesktopLanguage::DesktopLanguage(const char* language, const char* locale, const std::string& catalogs) {
  if (std::string(language) == "de") locales_ = GermanLocales();
  for (const char* name : {"LOCPATH", "LANG", "LANGUAGE"})
    saved_[name] = std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt;
  if (!locales_.empty()) setenv("LOCPATH", locales_.c_str(), 1);
  setenv("LANG", locale, 1);
  setenv("LANGUAGE", language, 1);
  // No catalogs given means the build tree's QUORVEL_CATALOGS.
  UseUserLanguage({catalogs.empty() ? wxString(QUORVEL_CATALOGS) : wxString::FromUTF8(catalogs)});
}

DesktopLanguage::~DesktopLanguage() {
  // The translations are dropped before the variables are restored.
  UseNoTranslations();
  for (const auto& [name, value] : saved_)
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  // A missing file gives an empty string.
  all << in.rdbuf();
  return all.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // trunc replaces whatever the file held.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Checks existence only, not read or write access.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::vector<std::string> ListRows::Column(const std::string& title) const {
  const auto at = std::find(titles.begin(), titles.end(), title);
  EXPECT_NE(at, titles.end()) << "no column " << title;
  std::vector<std::string> cells;
  if (at == titles.end()) return cells;
  // With duplicate titles, the first one wins; every row must have at least as many cells as the
  // column's index.
  for (const std::vector<std::string>& row : rows) cells.push_back(row[at - titles.begin()]);
  return cells;
}

ListRows ShownRows(const wxDataViewCtrl* list) {
  ListRows shown;
  // Only a wxDataViewListModel is read; any other model fails the check and gives no rows.
  const auto* model = dynamic_cast<const wxDataViewListModel*>(list->GetModel());
  EXPECT_NE(model, nullptr) << "not a list of rows";
  if (!model) return shown;
  for (unsigned i = 0; i < list->GetColumnCount(); ++i)
    shown.titles.push_back(list->GetColumn(i)->GetTitle().utf8_string());
  for (unsigned row = 0; row < model->GetCount(); ++row) {
    std::vector<std::string>& cells = shown.rows.emplace_back();
    for (unsigned i = 0; i < list->GetColumnCount(); ++i) {
      wxVariant value;
      // The model column is looked up for each view column, since the two orders may differ; rows
      // follow the model's order.
      model->GetValueByRow(value, row, list->GetColumn(i)->GetModelColumn());
      cells.push_back(value.GetString().utf8_string());
    }
  }
  return shown;
}

}  // namespace quorvel::test

int wxExpectModal<quorvel::QuestionBox>::OnInvoked(quorvel::QuestionBox* box) const {
  if (seen_) {
    // Everything is recorded before answering, so a Cancel still keeps it.
    seen_->question = box->Question();
    seen_->parent = box->GetParent();
    seen_->captions.clear();
    seen_->tooltips.clear();
    for (wxButton* button : box->Buttons()) {
      seen_->captions.push_back(button->GetLabel());
      seen_->tooltips.push_back(button->GetToolTipText());
    }
    auto* chosen = dynamic_cast<wxButton*>(box->GetDefaultItem());
    // Empty when the default item is not a wxButton.
    seen_->defaultCaption = chosen ? chosen->GetLabel() : wxString();
  }
  // An empty word answers Cancel, as Escape would.
  if (word_.empty()) return wxID_CANCEL;
  const int id = box->IdOf(word_);
  // An unknown word fails the check, but wxID_NONE is still returned.
  EXPECT_NE(id, wxID_NONE) << "no answer " << word_ << " to " << box->Question();
  return id;
}

int wxExpectModal<quorvel::FourAnswerBox>::OnInvoked(quorvel::FourAnswerBox* box) const {
  // Kept as "title|message".
  if (message_) *message_ = box->GetTitle() + "|" + box->Message();
  return code_;
}

int wxExpectModal<quorvel::FormatChooser>::OnInvoked(quorvel::FormatChooser* chooser) const {
  if (shown_) *shown_ = true;
  if (radio_) {
    auto* radio = dynamic_cast<wxRadioButton*>(wxWindow::FindWindowByName(radio_, chooser));
    EXPECT_NE(radio, nullptr) << "no format " << radio_;
    // Sets the state only; unlike Choose, no selection event is raised.
    if (radio) radio->SetValue(true);
  }
  return answer_;
}
