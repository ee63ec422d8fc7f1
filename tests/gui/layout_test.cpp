#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/fixture.h"

namespace quorvel::test {
namespace {

class LayoutTest : public GuiTest {};

// Every control built so far sits at its place with its size: the compact
// style keeps GTK from growing them into each other.
TEST_F(LayoutTest, ControlsKeepTheirPositionsAndSizes) {
  ASSERT_NE(Start(), nullptr);
  struct Row {
    const char* name;
    wxRect rect;
  };
  const Row rows[] = {
      {"panel", {0, 0, 640, 276}},
      {"Tabs", {10, 10, 620, 250}},
      {"OutputText", {0, 276, 633, 100}},
      {"OutputLabel", {260, 262, 85, 15}},
      {"OutputSaveButton", {350, 260, 80, 20}},
  };
  for (const Row& row : rows) {
    wxWindow* window = Find<wxWindow>(row.name);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetRect(), row.rect) << row.name;
  }
  EXPECT_EQ(Find<wxWindow>("OutputText")->GetParent(), frame_);
  EXPECT_EQ(Find<wxStaticText>("OutputLabel")->GetLabel(), "GAMMU output");
  EXPECT_EQ(Find<wxButton>("OutputSaveButton")->GetLabel(), "Save output");
  // The frame's client area holds the panel and the pane under it.
  EXPECT_GE(frame_->GetClientSize().GetHeight(), 376);
  EXPECT_GE(frame_->GetClientSize().GetWidth(), 640);
}

// The pages' lowest rows end 220 pixels down a page: the tabs must leave
// that much of the 250-pixel notebook to the page, with a little to spare.
TEST_F(LayoutTest, PagesHaveRoomUnderCompactTabs) {
  ASSERT_NE(Start(), nullptr);
  Settle();
  wxNotebook* tabs = Find<wxNotebook>("Tabs");
  ASSERT_NE(tabs, nullptr);
  for (size_t i = 0; i < tabs->GetPageCount(); ++i) {
    wxWindow* page = tabs->GetPage(i);
    EXPECT_GE(page->GetSize().GetHeight(), 223) << tabs->GetPageText(i);
    EXPECT_GE(page->GetSize().GetWidth(), 610) << tabs->GetPageText(i);
  }
}

// A default-size button is no taller than the rows of the layout leave it
// (a button at 180 pixels stands over radio buttons at 200).
TEST_F(LayoutTest, DefaultControlsAreCompact) {
  ASSERT_NE(Start(), nullptr);
  auto* page = frame_->Tabs()->GetPage(0);
  auto* button = new wxButton(page, wxID_ANY, "Identify");
  auto* entry = new wxTextCtrl(page, wxID_ANY, "1", wxDefaultPosition, wxSize(30, 20));
  EXPECT_LE(button->GetSize().GetHeight(), 20);
  EXPECT_EQ(entry->GetSize(), wxSize(30, 20));
}

}  // namespace
}  // namespace quorvel::test
