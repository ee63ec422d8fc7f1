// The phone's state and USSD: what the tool's dummy phone cannot show.
// The simulator's phone runs from the mains and has no battery to report,
// and its network keeps a USSD session open between two runs, waiting for
// the user's answer to a menu.
#include <iostream>

#include "sim.h"

namespace sim {
namespace {

void Line(const std::string& label, const std::string& value) {
  std::string padded = label;
  if (padded.size() < 21) padded.resize(21, ' ');
  std::cout << padded << ": " << value << "\n";
}

void Network() {
  Line("Network state", "home network");
  Line("Network", "230 01 (Quorvel Mobile, Simland), LAC 0A0A, CID 0B0B");
  Line("Name in phone", "\"QMobile\"");
}

int Monitor(const Args&) {
  std::cout << "Entering monitor mode...\n\n";
  Line("Signal strength", "-71 dBm");
  Line("Network level", "65 percent");
  Line("Bit error rate", "0 percent");
  Network();
  std::cout << "\nLeaving monitor mode...\n";
  return 0;
}

int NetworkInfo(const Args&) {
  Network();
  return 0;
}

int Battery(const Args&) {
  std::cout << "Function not supported by phone.\n";
  return kNotSupportedStatus;
}

void Reply(const char* status, const std::string& text) {
  std::cout << "USSD received\n";
  Line("Status", status);
  Line("Service reply", "\"" + text + "\"");
}

// "*100#" answers at once; "*123#" opens a menu that waits for "1" or "2".
int GetUssd(const Args& a) {
  if (a.size() != 1) return Error("getussd needs one code.");
  Phone p;
  const std::string& code = a[0];
  const bool inMenu = p.Get("ussd.session") == "menu";
  p.Erase("ussd.session");
  if (inMenu && code == "1") {
    Reply("No action needed", "Your balance is 12.34 EUR.");
  } else if (inMenu && code == "2") {
    Reply("Terminated", "No offers today. Goodbye.");
  } else if (code == "*123#") {
    p.Set("ussd.session", "menu");
    Reply("Action needed", "1 Balance, 2 Offers");
  } else if (code == "*100#") {
    Reply("No action needed", "Your balance is 12.34 EUR.");
  } else {
    std::cout << "USSD received\n";
    Line("Status", "Not supported");
  }
  p.Save();
  return 0;
}

}  // namespace

void AddStateCommands(Commands& commands) {
  commands.insert({"--monitor", Monitor});
  commands.insert({"--networkinfo", NetworkInfo});
  commands.insert({"--battery", Battery});
  commands.insert({"--getussd", GetUssd});
}

}  // namespace sim
