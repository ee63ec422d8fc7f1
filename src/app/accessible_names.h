#pragma once

class wxWindow;

namespace quorvel {

// Gives every text field, and every choice without a caption, under `root`
// a name that screen readers say (taken from the label beside it where
// there is one, which it is then also related to), so a user who cannot
// see the window can tell the recipient from the alarm hour. Nothing
// visible changes.
void NameControlsForScreenReaders(wxWindow* root);

}  // namespace quorvel
