/*
 * Derives the separator and line end from the system description: "LINUX" in any case gives "/"
 * and "\n", anything else gives "\\" and "\r\n".
 */
#include "core/engine/os_facts.h"

#include <wx/utils.h>

namespace quorvel {

OsFacts OsFactsFrom(const wxString& description) {
  OsFacts os;
  os.osVer = description;
  os.isLinux = description.Upper().Contains("LINUX");
  os.slash = os.isLinux ? "/" : "\\";
  os.cr = os.isLinux ? "\n" : "\r\n";
  return os;
}

OsFacts CurrentOsFacts() { return OsFactsFrom(wxGetOsDescription()); }

}  // namespace quorvel
