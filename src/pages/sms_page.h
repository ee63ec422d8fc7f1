#pragma once
#include <array>

#include "pages/page.h"
#include "core/sms/sms_count.h"
#include "core/sms/sms_options.h"

namespace quorvel {

// The message editor and every choice of how a message is sent or stored.
class SmsPage : public Page {
 public:
  SmsPage(wxNotebook* tabs, Runner& runner, Session& session);

  const SmsOptions& Options() const { return options_; }

  // A reply: the number goes into "To:" as it is, and the caret to the end
  // of the message, where the reply is typed next.
  void SetRecipient(const wxString& number);
  void StartReply();

 private:
  // A check box with an On/Off pair, and the option string it keeps.
  struct Pair {
    wxCheckBox* box;
    wxRadioButton* on;
    wxRadioButton* off;
    const char* enable;
    const char* disable;
    wxString SmsOptions::*option;
  };

  Pair MakePair(wxPoint pos, wxSize size, const char* panelName, const char* caption, const char* boxName, int onX,
                int offX, const char* onName, const char* offName, const char* enable, const char* disable,
                wxString SmsOptions::*option);
  void PairChecked(const Pair& pair);
  void PairRadio(const Pair& pair);

  void SMSDurationClicked(wxCommandEvent&);
  // The counter under the message: characters, alphabet, messages.
  void ShowCount();
  // How the page would send the text now.
  SmsSending Sending() const;
  // When the tool would cut or change the text, a box says what would reach
  // the phone and offers to send it whole (in Unicode, kept in wholeUnicode_,
  // and with a length given, kept in wholeLength_, for the caller), as it
  // is, or not at all.
  enum class Loss { kNone, kWhole, kAsItIs, kCancel };
  Loss AskAboutLoss(SmsSending how);
  // Writes the editor's text to sms.txt; on failure tells the user that
  // the message was `notDone` and returns false.
  bool WriteMessage(const wxString& notDone);
  // Whether "To:" holds a number; otherwise tells the user that the message
  // was `notDone`.
  bool HasRecipient(const wxString& notDone) const;
  wxString Recipient() const;
  wxString Sender() const;
  void ComputeUnicode();
  void SendSMS(wxCommandEvent&);
  void SaveSMS(wxCommandEvent&);
  void OtherSMSCommands(wxCommandEvent&);
  // The preview, the status line and the run.
  void RunWithPreview(const wxString& words);

  SmsOptions options_;
  wxTextCtrl* text_ = nullptr;
  wxStaticText* count_ = nullptr;
  wxString wholeLength_;
  // This message goes in Unicode, whatever the box says: the answer to the
  // box is about this message, and the next one starts from the page's own
  // choice.
  bool wholeUnicode_ = false;
  wxTextCtrl* from_ = nullptr;
  wxTextCtrl* recipient_ = nullptr;
  wxRadioButton* cSetRadio_ = nullptr;
  wxTextCtrl* cSetText_ = nullptr;
  wxRadioButton* cNumberRadio_ = nullptr;
  wxTextCtrl* cNumberText_ = nullptr;
  wxRadioButton* lenRadio_ = nullptr;
  wxTextCtrl* lenText_ = nullptr;
  wxRadioButton* autoLenRadio_ = nullptr;
  wxTextCtrl* autoLenText_ = nullptr;
  std::array<wxRadioButton*, 6> duration_{};
  wxCheckBox* unicode_ = nullptr;
  wxCheckBox* inputUnicode_ = nullptr;
};

}  // namespace quorvel
