#pragma once
// The three ringtone reads, shared by the Ringtones and Backup pages: each
// button passes the location field that stands beside it.
class wxTextCtrl;

namespace quorvel {

class Runner;
class Session;

void GetRingtonesList(Runner& runner);
void GetRingtone(Runner& runner, const wxTextCtrl* location);
void GetPhoneRingtone(Runner& runner, const wxTextCtrl* location);

}  // namespace quorvel
