#pragma once
// Each GUI case runs in a fresh temporary working folder, with the phone
// simulator first on PATH and its log in that folder, and builds a fresh
// main window through the real start-up.
#include <gtest/gtest.h>

// wxTEST_DIALOG uses our hook; it must be named before wx/testing.h.
#define wxTEST_DIALOG_HOOK_CLASS quorvel::test::TestModalHook

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/window.h>

#include "app/frame.h"
#include "phone/phone_state_field.h"
#include "common/temp_dir.h"
#include "pages/format_chooser.h"
#include "boxes/four_answer_box.h"
#include "boxes/question_box.h"

namespace quorvel::test {

// Unexpected dialogs fail the test and are answered Cancel instead of
// blocking a headless run.
class TestModalHook : public wxTestingModalHook {
 public:
  using wxTestingModalHook::wxTestingModalHook;

 protected:
  int Enter(wxDialog* dialog) override;
  void ReportFailure(const wxString& message) override;
};

// Runs the event loop, idle time included, until `condition` holds or `ms`
// milliseconds have passed; whether it held. Every GUI case waits with it.
bool WaitUntil(const std::function<bool()>& condition, int ms = 5000);

// One call of the simulator, from its log.
struct SimCall {
  std::vector<std::string> args;  // argv[0] included
  std::string cwd;
  std::string shell;  // the line the shell was given
  std::string stdinBytes;
  std::vector<std::string> answers;  // lines read in answer to questions
};

class GuiTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Start-up as the program does it, until every page has been built;
  // fails the test if the tool did not answer.
  MainFrame* Start();

  template <class T>
  T* Find(const wxString& name) const {
    wxWindow* found = wxWindow::FindWindowByName(name, frame_);
    EXPECT_NE(found, nullptr) << "no window named " << name;
    T* typed = dynamic_cast<T*>(found);
    EXPECT_NE(typed, nullptr) << name << " is not of the expected kind";
    return typed;
  }

  void Click(wxWindow* button) const;
  // Stop in the running window, when it is there; whether it was.
  bool PressStop() const;
  // What a user does: a click on a named button, typing into a named field,
  // selecting a radio button or flipping a check box (each raising its event).
  void Press(const wxString& button) { Click(Find<wxWindow>(button)); }
  void Type(const wxString& field, const wxString& text);
  void Choose(const wxString& radio);
  void Tick(const wxString& box);
  // Sets fields for one case and puts their earlier texts back afterwards.
  void WithFields(const std::map<wxString, wxString>& fields, const std::function<void()>& action);
  // Until `window` (the main window when not given) has been laid out and
  // painted since this call.
  void Settle(wxWindow* window = nullptr) const;
  wxString Status() const;
  wxString Pane() const;

  std::vector<SimCall> Calls() const;
  SimCall LastCall() const;
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // A search path that holds no tool at all, whatever this machine has
  // installed: an empty folder of the test's own.
  std::string NoToolPath() const;

  MainFrame* frame_ = nullptr;

 private:
  std::string oldCwd_;
};

// The same, with the main window already started: what most cases begin with.
class StartedGuiTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NE(Start(), nullptr);
  }
};

// The same, with the real tool first on PATH instead of the simulator, and
// a home of the test's own whose tool configuration names a fresh dummy
// phone: a folder the tool keeps the phone's data in.
class RealToolTest : public GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the tool itself in the working folder (to seed the phone or to
  // read it back); returns its standard output, and its exit status in
  // `status` when given.
  std::string Tool(const std::string& args, int* status = nullptr) const;
  // The same line to the simulator, with a phone of its own.
  std::string Simulator(const std::string& args, int* status = nullptr) const;

  std::string phone_;

 private:
  std::map<std::string, std::string> savedEnv_;
};

// A folder holding the de_DE.UTF-8 locale, made with localedef without
// changing the machine (for LOCPATH); empty when it cannot be made.
std::string GermanLocales();

// The user's language for one case: LANG and LANGUAGE name it ("de",
// "de_DE.UTF-8"), and the program's texts follow, from the catalogs of the
// build tree (or of `catalogs`, laid out as LANG/LC_MESSAGES/quorvel.mo).
// For German the test's own locale goes on LOCPATH, so the tool speaks
// German too. Everything is put back afterwards, texts included.
class DesktopLanguage {
 public:
  DesktopLanguage(const char* language, const char* locale, const std::string& catalogs = {});
  ~DesktopLanguage();
  DesktopLanguage(const DesktopLanguage&) = delete;
  DesktopLanguage& operator=(const DesktopLanguage&) = delete;
  // Whether the tool can speak the language here too.
  bool ToolLocale() const { return !locales_.empty(); }

 private:
  std::string locales_;
  std::map<std::string, std::optional<std::string>> saved_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

// What a list of rows shows, as a person sees it: its column titles and,
// in the order on view, each row's cells (UTF-8).
struct ListRows {
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> rows;
  // The cells under `title`, top to bottom (a failure when no column has it).
  std::vector<std::string> Column(const std::string& title) const;
};
ListRows ShownRows(const wxDataViewCtrl* list);

// A message box with this text, caption and icon, answered OK (or with
// `answer`: wxID_YES, wxID_NO).
class ExpectMessage : public wxExpectModalBase<wxMessageDialog> {
 public:
  ExpectMessage(wxString text, wxString caption, long icon, wxWindow** parent = nullptr, int answer = wxID_OK)
      : text_(std::move(text)), caption_(std::move(caption)), icon_(icon), parent_(parent), answer_(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override;

 private:
  wxString text_, caption_;
  long icon_;
  wxWindow** parent_;
  int answer_;
};

// A message box whose text starts with `start`, answered OK; keeps its text.
class ExpectMessageStarting : public wxExpectModalBase<wxMessageDialog> {
 public:
  explicit ExpectMessageStarting(wxString start, wxString* text = nullptr) : start_(std::move(start)), text_(text) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override;

 private:
  wxString start_;
  wxString* text_;
};

// A yes/no box whose text starts with `text` (UTF-8), answered `answer`
// (wxID_YES, wxID_NO); keeps its text. Whole() wants the text exactly,
// Caption() that caption too.
class ExpectAsked : public wxExpectModalBase<wxMessageDialog, ExpectAsked> {
 public:
  ExpectAsked(std::string text, int answer, wxString* seen = nullptr)
      : text_(std::move(text)), answer_(answer), seen_(seen) {}
  ExpectAsked Whole() const {
    ExpectAsked whole(*this);
    whole.whole_ = true;
    return whole;
  }
  ExpectAsked Caption(wxString caption) const {
    ExpectAsked captioned(*this);
    captioned.caption_ = std::move(caption);
    return captioned;
  }

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override;

 private:
  std::string text_;
  int answer_;
  wxString* seen_;
  bool whole_ = false;
  std::optional<wxString> caption_;
};

// A dialog of type T handled by `act`, which gives the answer; or used by
// `use` while it is open, then answered `answer`.
template <class T>
class ExpectDialog : public wxExpectModalBase<T, ExpectDialog<T>> {
 public:
  explicit ExpectDialog(std::function<int(T*)> act) : act_(std::move(act)) {}
  ExpectDialog(std::function<void(T*)> use, int answer)
      : act_([use = std::move(use), answer](T* dialog) {
          use(dialog);
          return answer;
        }) {}

 protected:
  int OnInvoked(T* dialog) const override { return act_(dialog); }

 private:
  std::function<int(T*)> act_;
};

// A file dialog answered with `path` (OK) or with `answer`; keeps what the
// dialog was set up with.
class ExpectFile : public wxExpectModalBase<wxFileDialog> {
 public:
  struct Seen {
    wxString message, wildcard, directory, filename;
    bool save = false;
  };
  explicit ExpectFile(wxString path, int answer = wxID_OK, Seen* seen = nullptr)
      : path_(std::move(path)), answer_(answer), seen_(seen) {}

 protected:
  int OnInvoked(wxFileDialog* dialog) const override;

 private:
  wxString path_;
  int answer_;
  Seen* seen_;
};

}  // namespace quorvel::test

// A question of the tool, answered with one of its words ("" answers
// nothing, as Escape does); what it asked and offered is kept.
template <>
class wxExpectModal<quorvel::QuestionBox> : public wxExpectModalBase<quorvel::QuestionBox> {
 public:
  struct Seen {
    wxString question;
    std::vector<wxString> captions, tooltips;
    wxString defaultCaption;
    wxWindow* parent = nullptr;
  };
  explicit wxExpectModal(std::string word, Seen* seen = nullptr) : word_(std::move(word)), seen_(seen) {}

 protected:
  int OnInvoked(quorvel::QuestionBox* box) const override;

 private:
  std::string word_;
  Seen* seen_;
};
using ExpectQuestion = wxExpectModal<quorvel::QuestionBox>;

// The format chooser, with the radio button named `radio` selected first
// (none: as it stands), answered `answer`; whether it was up is kept.
template <>
class wxExpectModal<quorvel::FormatChooser> : public wxExpectModalBase<quorvel::FormatChooser> {
 public:
  explicit wxExpectModal(const char* radio = nullptr, int answer = wxID_OK, bool* shown = nullptr)
      : radio_(radio), answer_(answer), shown_(shown) {}

 protected:
  int OnInvoked(quorvel::FormatChooser* chooser) const override;

 private:
  const char* radio_;
  int answer_;
  bool* shown_;
};
using ExpectFormat = wxExpectModal<quorvel::FormatChooser>;

// The four-answer box, answered with a code and its message kept.
template <>
class wxExpectModal<quorvel::FourAnswerBox> : public wxExpectModalBase<quorvel::FourAnswerBox> {
 public:
  explicit wxExpectModal(int code, wxString* message = nullptr) : code_(code), message_(message) {}

 protected:
  int OnInvoked(quorvel::FourAnswerBox* box) const override;

 private:
  int code_;
  wxString* message_;
};
