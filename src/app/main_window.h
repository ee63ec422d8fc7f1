#pragma once
// What the windows beyond the pages may ask of the main window: they never
// reach into its widgets.
#include <vector>

#include <wx/string.h>

class wxWindow;

namespace quorvel {

namespace phonedata {
struct Contact;
}

class FileChooser;

class MainWindow {
 public:
  // The main window itself, as the parent of the others.
  virtual wxWindow* Window() = 0;
  // The file dialog every window shares.
  virtual FileChooser& Files() = 0;
  // Shows the SMS page with `number` in "To:" and the caret at the end of
  // the message, ready for the reply to be typed.
  virtual void ReplyTo(const wxString& number) = 0;
  // The contacts Phone data has read from the phone; null before it has
  // read any.
  virtual const std::vector<phonedata::Contact>* PhoneContacts() = 0;

 protected:
  ~MainWindow() = default;
};

}  // namespace quorvel
