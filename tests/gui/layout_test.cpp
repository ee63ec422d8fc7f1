#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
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

namespace quorvel::test {
namespace {

// What a control shows on its page, whatever panel it is in: a caption
// given more room than it needs shows only its own width, and a panel cuts
// off what lies outside it.
wxRect OnPage(wxWindow* control, wxWindow* page) {
  wxRect rect = control->GetRect();
  const wxString label = control->GetLabel();
  if (dynamic_cast<wxRadioButton*>(control) || dynamic_cast<wxCheckBox*>(control)) {
    // The indicator, and the caption beside it.
    rect.width = std::min(rect.width, label.empty() ? 16 : control->GetTextExtent(label).x + 20);
  } else if (dynamic_cast<wxStaticText*>(control)) {
    wxCoord width = 0, height = 0;
    wxClientDC(control).GetMultiLineTextExtent(label, &width, &height);
    rect.SetSize(wxSize(std::min(rect.width, width), std::min(rect.height, height)));
  }
  for (wxWindow* parent = control->GetParent(); parent && parent != page; parent = parent->GetParent()) {
    rect.Intersect(wxRect(wxPoint(0, 0), parent->GetSize()));
    rect.Offset(parent->GetPosition());
  }
  return rect;
}

void CollectControls(wxWindow* parent, std::vector<wxWindow*>& controls) {
  for (wxWindow* child : parent->GetChildren()) {
    // Boxes frame their groups and panels only hold them: neither can cover.
    if (dynamic_cast<wxStaticBox*>(child)) continue;
    if (child->IsKindOf(wxCLASSINFO(wxPanel)) && !child->IsKindOf(wxCLASSINFO(wxControl))) {
      CollectControls(child, controls);
      continue;
    }
    controls.push_back(child);
  }
}

// Pairs the layout itself places a pixel or two into each other.
bool Intended(const wxString& a, const wxString& b) {
  const std::pair<const char*, const char*> pairs[] = {{"LogoOperatorSaveButton", "LogoOperatorNetCode"}};
  for (const auto& [x, y] : pairs)
    if ((a == x && b == y) || (a == y && b == x)) return true;
  return false;
}

// No control covers another, and every one lies inside the page: captions
// and fields show whole.
void ExpectNoControlCoversAnother(wxNotebook* tabs) {
  for (size_t p = 0; p < tabs->GetPageCount(); ++p) {
    wxWindow* page = tabs->GetPage(p);
    const wxRect area(wxPoint(0, 0), page->GetSize());
    std::vector<wxWindow*> controls;
    CollectControls(page, controls);
    for (size_t i = 0; i < controls.size(); ++i) {
      const wxRect a = OnPage(controls[i], page);
      EXPECT_TRUE(area.Contains(a)) << tabs->GetPageText(p) << ": " << controls[i]->GetName()
                                    << " reaches outside the page";
      for (size_t j = i + 1; j < controls.size(); ++j) {
        if (Intended(controls[i]->GetName(), controls[j]->GetName())) continue;
        const wxRect b = OnPage(controls[j], page);
        EXPECT_FALSE(a.Intersects(b)) << tabs->GetPageText(p) << ": " << controls[i]->GetName() << " " << a.x << ","
                                      << a.y << " " << a.width << "x" << a.height << " covers "
                                      << controls[j]->GetName() << " " << b.x << "," << b.y << " " << b.width << "x"
                                      << b.height;
      }
    }
  }
}

// The width a control's caption needs to show whole, and the width it has
// on its page; 0 and 0 for a control without a caption.
struct CaptionRoom {
  int needed = 0;
  int given = 0;
};

CaptionRoom RoomOf(wxWindow* control, wxWindow* page) {
  CaptionRoom room;
  auto* captioned = dynamic_cast<wxControl*>(control);
  if (!captioned || dynamic_cast<wxTextCtrl*>(control)) return room;
  const wxString text = captioned->GetLabelText();
  if (text.empty()) return room;
  wxCoord width = 0, height = 0;
  wxClientDC(control).GetMultiLineTextExtent(text, &width, &height);
  if (dynamic_cast<wxRadioButton*>(control) || dynamic_cast<wxCheckBox*>(control)) {
    room.needed = width + 20;  // the indicator and its gap
  } else if (dynamic_cast<wxButton*>(control)) {
    room.needed = width + 4;  // the compact style's padding
  } else if (dynamic_cast<wxStaticText*>(control)) {
    room.needed = width;
  } else {
    return room;
  }
  // What the page shows of the control: panels cut off what lies outside.
  wxRect rect = control->GetRect();
  for (wxWindow* parent = control->GetParent(); parent && parent != page; parent = parent->GetParent()) {
    rect.Intersect(wxRect(wxPoint(0, 0), parent->GetSize()));
    rect.Offset(parent->GetPosition());
  }
  room.given = rect.width;
  return room;
}

// In every language the program comes in (English first), no control covers
// another, each page's captions show whole and the tabs fit the notebook: a translation too long for its place is
// shortened in its catalog, never cut on the screen.
class TranslatedLayout : public GuiTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
 protected:
  DesktopLanguage language_{GetParam().first, GetParam().second};
};

TEST_P(TranslatedLayout, CaptionsAndTabsShowWhole) {
  ASSERT_NE(Start(), nullptr);
  Settle();
  wxNotebook* tabs = frame_->Tabs();
  // The SMS counter at its widest for a long message: a thousand letters
  // beyond the GSM alphabet.
  wxString letters;
  for (int i = 0; i < 1000; ++i) letters += wxUniChar(0x416);
  Find<wxTextCtrl>("SMSText")->SetValue(letters);
  ASSERT_TRUE(Find<wxStaticText>("SMSCountLabel")->GetLabelText().StartsWith("1000"));
  ExpectNoControlCoversAnother(tabs);
  for (size_t p = 0; p < tabs->GetPageCount(); ++p) {
    wxWindow* page = tabs->GetPage(p);
    std::vector<wxWindow*> controls;
    CollectControls(page, controls);
    for (wxWindow* control : controls) {
      const CaptionRoom room = RoomOf(control, page);
      EXPECT_LE(room.needed, room.given) << tabs->GetPageText(p) << ": " << control->GetName() << " needs "
                                         << room.needed << " \"" << dynamic_cast<wxControl*>(control)->GetLabelText()
                                         << "\"";
    }
  }
  // GTK puts the tabs side by side; those beyond the notebook's width would
  // hide behind arrows.
  GtkNotebook* notebook = GTK_NOTEBOOK(tabs->GetHandle());
  for (size_t p = 0; p < tabs->GetPageCount(); ++p) {
    GtkWidget* label = gtk_notebook_get_tab_label(notebook, tabs->GetPage(p)->GetHandle());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(gtk_widget_get_child_visible(label)) << tabs->GetPageText(p);
    GtkAllocation at;
    gtk_widget_get_allocation(label, &at);
    EXPECT_LE(at.x + at.width, tabs->GetSize().GetWidth()) << tabs->GetPageText(p);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayout,
                         ::testing::Values(std::pair<const char*, const char*>{"en", "en_US.UTF-8"},
                                           std::pair<const char*, const char*>{"de", "de_DE.UTF-8"},
                                           std::pair<const char*, const char*>{"fr", "fr_FR.UTF-8"},
                                           std::pair<const char*, const char*>{"es", "es_ES.UTF-8"},
                                           std::pair<const char*, const char*>{"cs", "cs_CZ.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace quorvel::test
