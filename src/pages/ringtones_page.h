#pragma once
#include "pages/format_chooser.h"
#include "pages/page.h"

namespace quorvel {

// Upload, conversion and composer view of a ringtone file, and the reads.
class RingtonesPage : public Page {
 public:
  RingtonesPage(wxNotebook* tabs, Runner& runner, Session& session);

  FormatChooser* Chooser() const { return chooser_; }

 private:
  // Shows the file dialog; on OK the file becomes the current ringtone.
  bool ChooseFile(const wxString& prompt);
  // The current ringtone file, quoted for the shell.
  wxString RingtoneFile() const;

  void OnLoadRingtone(wxCommandEvent&);
  void OnSetRingtone(wxCommandEvent&);
  void OnRingtoneConvert(wxCommandEvent&);
  void OkClickedRingtone();
  void OnRingtoneComposer(wxCommandEvent&);

  FormatChooser* chooser_ = nullptr;
  wxStaticText* memory_ = nullptr;
  wxTextCtrl* name_ = nullptr;
  wxTextCtrl* location_ = nullptr;
  wxTextCtrl* scale_ = nullptr;
  wxString ringtoneSource_;  // file name with extension
  wxString ringtonePath_;    // its folder, ending with the separator
};

}  // namespace quorvel
