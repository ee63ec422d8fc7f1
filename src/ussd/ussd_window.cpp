#include "boxes/hide_on_close.h"
#include "ussd/ussd_window.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/accessible.h"
#include "core/engine/translated.h"
#include "runner/runner.h"

namespace quorvel {

namespace {
constexpr const char* kWindowName = "UssdWindow";
wxString U(const std::string& utf8) { return wxString::FromUTF8(utf8); }
}  // namespace

UssdWindow::UssdWindow(wxWindow* main, Runner& runner)
    : wxFrame(main, wxID_ANY, _("USSD"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, kWindowName),
      tool_(runner) {
  Build();
}

UssdWindow* UssdWindow::Open(wxWindow* main, Runner& runner) {
  auto* window = dynamic_cast<UssdWindow*>(wxWindow::FindWindowByName(kWindowName, main));
  if (!window) window = new UssdWindow(main, runner);
  window->Show();
  window->Raise();
  window->code_->SetFocus();
  return window;
}

void UssdWindow::Build() {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "UssdPanel");
  const auto button = [panel](const wxString& label, const char* name) {
    return new wxButton(panel, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
  };
  const auto label = [panel](const wxString& text, const char* name) {
    return new wxStaticText(panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name);
  };
  // TRANSLATORS: the USSD window's field for a code such as *100#; the &-letters of this window differ.
  auto* codeLabel = label(_("&Code:"), "UssdCodeLabel");
  code_ = new wxComboBox(panel, wxID_ANY, "", wxDefaultPosition, wxSize(200, -1), 0, nullptr, wxTE_PROCESS_ENTER,
                         wxDefaultValidator, "UssdCode");
  // TRANSLATORS: what a screen reader says for the USSD code field.
  Describe(code_, _("USSD code"), codeLabel);
  // TRANSLATORS: a button of the USSD window: sends the code.
  auto* send = button(_("&Send"), "UssdSendButton");

  // TRANSLATORS: the caption before the USSD reply's status ("no action needed", ...).
  auto* statusLabel = label(_("Status:"), "UssdStatusLabel");
  status_ = new wxStaticText(panel, wxID_ANY, "", wxDefaultPosition, wxSize(320, -1), wxST_NO_AUTORESIZE, "UssdStatus");
  // TRANSLATORS: what a screen reader says for the USSD reply's status.
  Describe(status_, _("Status"), statusLabel);
  // TRANSLATORS: the caption of the network's reply to a USSD code (no &-letter: Tab reaches it).
  auto* replyLabel = label(_("Reply:"), "UssdReplyLabel");
  reply_ = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxSize(-1, 80), wxTE_MULTILINE | wxTE_READONLY,
                          wxDefaultValidator, "UssdReply");
  // TRANSLATORS: what a screen reader says for the network's reply.
  Describe(reply_, _("Reply"), replyLabel);

  // TRANSLATORS: the caption of the field for the user's answer when the network waits for one.
  auto* answerLabel = label(_("&Your answer:"), "UssdAnswerLabel");
  answer_ = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxSize(120, -1), wxTE_PROCESS_ENTER,
                           wxDefaultValidator, "UssdAnswer");
  // TRANSLATORS: what a screen reader says for the answer field.
  Describe(answer_, _("Your answer"), answerLabel);
  // TRANSLATORS: a button of the USSD window: sends the user's answer to the network's menu.
  answerSend_ = button(_("Send a&nswer"), "UssdAnswerButton");

  // TRANSLATORS: the caption of this session's codes and replies.
  auto* historyLabel = label(_("&History:"), "UssdHistoryLabel");
  history_ = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxSize(-1, 120), wxTE_MULTILINE | wxTE_READONLY,
                            wxDefaultValidator, "UssdHistory");
  // TRANSLATORS: what a screen reader says for this session's codes and replies.
  Describe(history_, _("History"), historyLabel);
  // TRANSLATORS: a button of the USSD window: copies the history to the clipboard.
  auto* copy = button(_("Co&py history"), "UssdCopyButton");
  auto* close = new wxButton(panel, wxID_CLOSE, _("C&lose"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             "UssdCloseButton");

  auto* codeRow = new wxBoxSizer(wxHORIZONTAL);
  codeRow->Add(codeLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  codeRow->Add(code_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  codeRow->Add(send, 0, wxALIGN_CENTER_VERTICAL);
  auto* statusRow = new wxBoxSizer(wxHORIZONTAL);
  statusRow->Add(statusLabel, 0, wxRIGHT, 4);
  statusRow->Add(status_, 1);
  auto* answerRow = new wxBoxSizer(wxHORIZONTAL);
  answerRow->Add(answerLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  answerRow->Add(answer_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  answerRow->Add(answerSend_, 0, wxALIGN_CENTER_VERTICAL);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(copy, 0, wxRIGHT, 8);
  buttons->AddStretchSpacer();
  buttons->Add(close);

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(codeRow, 0, wxEXPAND | wxALL, 8);
  all->Add(statusRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  all->Add(replyLabel, 0, wxLEFT | wxRIGHT, 8);
  all->Add(reply_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  all->Add(answerRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  all->Add(historyLabel, 0, wxLEFT | wxRIGHT, 8);
  all->Add(history_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  all->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  panel->SetSizer(all);
  all->SetSizeHints(this);
  answer_->Disable();
  answerSend_->Disable();

  send->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendCode(); });
  code_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { SendCode(); });
  answerSend_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendAnswer(); });
  answer_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { SendAnswer(); });
  copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopyHistory(); });
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); });
  // Closed, it stays for the rest of the session with its history and codes.
  HideWhenClosed(this);
}

bool UssdWindow::SendCode() {
  const std::string code = code_->GetValue().Trim(true).Trim(false).utf8_string();
  if (!phone::ValidUssdCode(code)) {
    // TRANSLATORS: the USSD window's status for a code with other characters than digits, *, # and +.
    status_->SetLabel(_("a code is made of digits, * and # (such as *100#)"));
    return false;
  }
  return Send(code, false);
}

bool UssdWindow::SendAnswer() {
  const std::string answer = answer_->GetValue().Trim(true).Trim(false).utf8_string();
  if (!last_.Waiting() || !phone::ValidUssdCode(answer)) return false;
  return Send(answer, true);
}

bool UssdWindow::Send(const std::string& code, bool answer) {
  if (!answer) Remember(code);
  last_ = phone::SendUssd(tool_, code);
  const wxString words = U(phone::UssdStatusWords(last_.status));
  const wxString text = last_.received ? U(last_.text) : U(last_.toolWords);
  status_->SetLabel(words);
  reply_->ChangeValue(text);
  // TRANSLATORS: one entry of the USSD history: what was sent, the status, then the reply on the next line.
  history_->AppendText(
      wxString::Format(answer ? _("> %s (answer): %s\n%s\n\n") : _("> %s: %s\n%s\n\n"), U(code), words, text));
  answer_->Enable(last_.Waiting());
  answerSend_->Enable(last_.Waiting());
  answer_->ChangeValue("");
  if (last_.Waiting()) answer_->SetFocus();
  return last_.received;
}

void UssdWindow::Remember(const std::string& code) {
  codes_.erase(std::remove(codes_.begin(), codes_.end(), code), codes_.end());
  codes_.insert(codes_.begin(), code);
  if (codes_.size() > kRememberedCodes) codes_.resize(kRememberedCodes);
  code_->Clear();
  for (const std::string& remembered : codes_) code_->Append(U(remembered));
  code_->ChangeValue(U(code));
}

wxString UssdWindow::History() const { return history_->GetValue(); }

void UssdWindow::CopyHistory() {
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(History()));
    wxTheClipboard->Close();
  }
}

}  // namespace quorvel
