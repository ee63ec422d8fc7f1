#pragma once
// The USSD window: a code such as "*100#" (a prepaid SIM's balance) sent
// through the tool, the network's reply and its status in words; when the
// network waits for an answer, an answer field continues the session. The
// codes sent lately are offered again, and this session's codes and
// replies can be copied.
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "core/phone/tool_access.h"
#include "core/phone/ussd.h"

class wxButton;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;

namespace quorvel {

class Runner;

class UssdWindow : public wxFrame {
 public:
  static constexpr std::size_t kRememberedCodes = 10;

  UssdWindow(wxWindow* main, Runner& runner);
  // Shows the window of `main`, made when there is none yet.
  static UssdWindow* Open(wxWindow* main, Runner& runner);

  // The buttons' work; each returns whether the tool answered.
  bool SendCode();
  bool SendAnswer();
  void CopyHistory();

  const phone::UssdReply& LastReply() const { return last_; }
  const std::vector<std::string>& RememberedCodes() const { return codes_; }
  wxString History() const;

 private:
  void Build();
  bool Send(const std::string& code, bool answer);
  void Remember(const std::string& code);

  phone::ToolAccess tool_;
  wxComboBox* code_ = nullptr;
  wxStaticText* status_ = nullptr;
  wxTextCtrl* reply_ = nullptr;
  wxTextCtrl* answer_ = nullptr;
  wxButton* answerSend_ = nullptr;
  wxTextCtrl* history_ = nullptr;
  phone::UssdReply last_;
  std::vector<std::string> codes_;  // newest first
};

}  // namespace quorvel
