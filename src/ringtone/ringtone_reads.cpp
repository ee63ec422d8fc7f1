/*
 * Runs the tool's ringtone read commands as show commands, each writing into the output that
 * IntoOutput names. The two single-ringtone reads take the location from the first line of the
 * given field, quoted.
 */
#include "ringtone/ringtone_reads.h"

#include <wx/textctrl.h>

#include "runner/quote.h"
#include "runner/runner.h"

namespace quorvel {

void GetRingtonesList(Runner& runner) {
  runner.Run(CommandKind::kShow, runner.Gammu(" --getringtoneslist " + IntoOutput()));
}

void GetRingtone(Runner& runner, const wxTextCtrl* location) {
  runner.Run(CommandKind::kShow,
             runner.Gammu(" --getringtone  " + QuoteTyped(location->GetLineText(0)) + " " + IntoOutput()));
}

void GetPhoneRingtone(Runner& runner, const wxTextCtrl* location) {
  runner.Run(CommandKind::kShow,
             runner.Gammu(" --getphoneringtone  " + QuoteTyped(location->GetLineText(0)) + "  " + IntoOutput()));
}

}  // namespace quorvel
