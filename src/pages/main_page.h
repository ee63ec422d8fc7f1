#pragma once
#include <array>

#include "pages/page.h"

namespace quorvel {

// Debug level, Identify and the two resets.
class MainPage : public Page {
 public:
  MainPage(wxNotebook* tabs, Runner& runner, Session& session);

  const wxString& ResetParamSettings() const { return resetParamSettings_; }
  const wxString& ResetParamPhone() const { return resetParamPhone_; }

  static const std::array<const char*, 5> DebugTypes;
  static const std::array<const char*, 7> ResetTypes;

 private:
  void Identify(wxCommandEvent& event);
  void DebugClicked(wxCommandEvent& event);
  void ResetSettingsClicked(wxCommandEvent& event);
  void ResetPhoneClicked(wxCommandEvent& event);
  void ResetSettings(wxCommandEvent& event);
  void ResetPhone(wxCommandEvent& event);
  // The confirmation both resets ask; true when answered Yes or OK.
  bool ConfirmReset() const;

  std::array<wxRadioButton*, 5> debug_{};
  std::array<wxRadioButton*, 7> reset_{};  // 0-4 settings reset, 5-6 phone reset
  wxString resetParamSettings_ = "PHONE";
  wxString resetParamPhone_ = "SOFT";
};

}  // namespace quorvel
