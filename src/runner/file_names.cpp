/*
 * Gives a path its extension unless its last four characters match.
 */
#include "runner/file_names.h"

namespace quorvel {

wxString WithExtension(const wxString& path, const wxString& extension) {
  return path.Right(4) == extension ? path : path + extension;
}

}  // namespace quorvel
