/*
 * A notebook page for ringtones, built only from the base Page.
 */
#pragma once
#include "pages/page.h"

namespace quorvel {

class RingtonesPage : public Page {
 public:
  RingtonesPage(wxNotebook* tabs, Runner& runner) : Page(tabs, "tabRingtones", "Ringtones", runner) {}
};

}  // namespace quorvel
