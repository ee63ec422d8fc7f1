/*
 * A notebook tab named tabSMS, labelled SMS, adding nothing to Page.
 */
#pragma once
#include "pages/page.h"

namespace quorvel {

class SmsPage : public Page {
 public:
  SmsPage(wxNotebook* tabs, Runner& runner) : Page(tabs, "tabSMS", "SMS", runner) {}
};

}  // namespace quorvel
