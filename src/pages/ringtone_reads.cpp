/*
 * Runs the three ringtone read commands through the runner. The location is the first line of the
 * passed field, run through QuoteTyped; nothing else checks it before the command goes out.
 */
#include "pages/ringtone_reads.h"

#include <wx/textctrl.h>

#include "core/engine/quote.h"
#include "runner/runner.h"
#include "runner/session.h"

namespace quorvel {

void GetRingtonesList(Runner& runner) { runner.Run(Command::Tool(" --getringtoneslist ")); }

void GetRingtone(Runner& runner, const wxTextCtrl* location) {
  runner.Run(Command::Tool(" --getringtone  " + QuoteTyped(location->GetLineText(0)) + " "));
}

void GetPhoneRingtone(Runner& runner, const wxTextCtrl* location) {
  runner.Run(Command::Tool(" --getphoneringtone  " + QuoteTyped(location->GetLineText(0)) + "  "));
}

}  // namespace quorvel
