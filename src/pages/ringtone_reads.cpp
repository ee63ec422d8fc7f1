#include "pages/ringtone_reads.h"

#include <wx/textctrl.h>

#include "runner/quote.h"
#include "runner/runner.h"
#include "runner/session.h"

namespace quorvel {

void GetRingtonesList(Runner& runner, const Session& session) {
  runner.Run(CommandKind::kShow, session.Gammu(" --getringtoneslist " + IntoOutput()));
}

void GetRingtone(Runner& runner, const Session& session, const wxTextCtrl* location) {
  runner.Run(CommandKind::kShow,
             session.Gammu(" --getringtone  " + QuoteTyped(location->GetLineText(0)) + " " + IntoOutput()));
}

void GetPhoneRingtone(Runner& runner, const Session& session, const wxTextCtrl* location) {
  runner.Run(CommandKind::kShow,
             session.Gammu(" --getphoneringtone  " + QuoteTyped(location->GetLineText(0)) + "  " + IntoOutput()));
}

}  // namespace quorvel
