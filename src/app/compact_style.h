#pragma once

namespace quorvel {

// The window's layout places controls at fixed pixels that assume compact
// classic widgets; GTK's default theme makes them taller than that. This
// lowers padding and minimum sizes for the whole program. Call it before
// any window is created; calling it again changes nothing.
void ApplyCompactStyle();

}  // namespace quorvel
