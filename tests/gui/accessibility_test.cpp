// What a screen reader finds: every control that takes the focus says what
// it is.
#include <gtk/gtk.h>

#include <functional>
#include <set>

#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "gui/fixture.h"
#include "pages/format_chooser.h"
#include "boxes/progress.h"
#include "boxes/question_box.h"
#include "core/engine/tool_errors.h"

namespace quorvel::test {
namespace {

// Fixture that checks the main window's controls through ATK, the accessibility objects GTK keeps
// behind each wx window.
class AccessibilityTest : public StartedGuiTest {
 protected:
  static AtkObject* AccessibleOf(wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    // A control wrapped in a GtkScrolledWindow is read through the widget it wraps, not through
    // the scrolling frame around it.
    if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    return gtk_widget_get_accessible(widget);
  }
  AtkObject* Accessible(const wxString& name) { return AccessibleOf(Find<wxWindow>(name)); }

  static std::string Name(AtkObject* object) {
    const char* name = atk_object_get_name(object);
    // atk_object_get_name can give null; it becomes "", so an unnamed object and an empty name
    // count alike.
    return name ? name : "";
  }

  // Every object under `root` that can take the focus, with its role.
  static void Walk(AtkObject* root, const std::function<void(AtkObject*)>& visit) {
    // The state set comes with a reference of its own, dropped once the focusable flag is read.
    AtkStateSet* states = atk_object_ref_state_set(root);
    const bool focusable = atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE);
    g_object_unref(states);
    // The object is visited before its children, so the walk goes depth first in tree order.
    if (focusable) visit(root);
    const int count = atk_object_get_n_accessible_children(root);
    for (int i = 0; i < count; ++i) {
      // Each child is a new reference, released after its subtree is walked; a null child is
      // skipped and the walk goes on.
      AtkObject* child = atk_object_ref_accessible_child(root, i);
      if (!child) continue;
      Walk(child, visit);
      g_object_unref(child);
    }
  }

  // The focusable objects under `window` that have no name.
  static std::vector<std::string> Unnamed(wxWindow* window) {
    std::vector<std::string> unnamed;
    Walk(gtk_widget_get_accessible(window->GetHandle()), [&](AtkObject* object) {
      // The role name is recorded, not the object, so a failure shows what kind of control has no
      // name.
      if (Name(object).empty()) unnamed.push_back(atk_role_get_name(atk_object_get_role(object)));
    });
    return unnamed;
  }
};

TEST_F(AccessibilityTest, NoFocusableControlIsNameless) {
  wxNotebook* tabs = frame_->Tabs();
  int seen = 0;
  for (std::size_t page = 0; page < tabs->GetPageCount(); ++page) {
    SCOPED_TRACE(tabs->GetPageText(page).utf8_string());
    // Each tab is selected and settled before the walk, so every page's controls are the ones the
    // walk meets.
    tabs->SetSelection(page);
    Settle();
    EXPECT_EQ(Unnamed(frame_), std::vector<std::string>{});
    // Counts every focusable object on every page; the check below fails a walk that reached
    // nothing, which would pass the empty-list checks trivially.
    Walk(gtk_widget_get_accessible(frame_->GetHandle()), [&](AtkObject*) { ++seen; });
  }
  EXPECT_GT(seen, 100) << "the walk reached the controls";

  // The windows that come and go: the format choosers, a question, the
  // running window.
  for (const char* chooser : {"FormatDialog", "RingtoneConvertFrame"}) {
    // These windows exist by name while hidden; each is shown only for its check and hidden again.
    wxWindow* window = wxWindow::FindWindowByName(chooser);
    ASSERT_NE(window, nullptr) << chooser;
    window->Show();
    Settle(window);
    EXPECT_EQ(Unnamed(window), std::vector<std::string>{}) << chooser;
    window->Hide();
  }
  QuestionBox question(frame_, ToolQuestion{"Delete each sms after backup? (yes/no/ALL/ONLY/NONE)",
                                            {"yes", "no", "ALL", "ONLY", "NONE"}});
  question.Show();
  Settle(&question);
  EXPECT_EQ(Unnamed(&question), std::vector<std::string>{});
  question.Hide();
  // The empty callback means only the window's own controls are checked.
  CommandProgress progress(frame_, "gammu nothing --backup settback.txt > gammu.tmp", [] {});
  progress.Show();
  Settle(&progress);
  EXPECT_EQ(Unnamed(&progress), std::vector<std::string>{});
}

TEST_F(AccessibilityTest, NamesAndLabelsAUserDependsOn) {
  struct Row {
    const char* control;
    const char* name;
    const char* label;  // the label it is labelled by, or nullptr
  };
  // Each row gives a control's expected accessible name and, where label is set, the one label it
  // must be labelled by.
  const Row rows[] = {
      {"SMSRecipientText", "To:", "SMSDestLabel"},
      {"SMSText", "Message text", "SMSTextLabel"},
      {"EnterSecurityStatusText", "Security code", nullptr},
      {"SetAlarmHourInput", "Set phone alarm to, hour", "SetAlarmHourLabel"},
      {"SetAlarmMinInput", "Set phone alarm to, minute", "SetAlarmMinLabel"},
      {"LogoOperatorNetCode", "NetCode", "LogoOperatorNetCodeLabel"},
      {"GetToDoStart", "Get ToDo, first location", nullptr},
      {"GetToDoStop", "Get ToDo, last location", nullptr},
      {"SMSFaxRadioOn", "Fax indicator on", nullptr},
      {"SMSFaxRadioOff", "Fax indicator off", nullptr},
      {"SMSVoiceRadioOff", "Voice indicator off", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control);
    AtkObject* object = Accessible(row.control);
    EXPECT_EQ(Name(object), row.name);
    if (!row.label) continue;
    // The relation set is a new reference; the relation and its targets belong to it and are read
    // before it is released.
    AtkRelationSet* relations = atk_object_ref_relation_set(object);
    AtkRelation* labelled = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY);
    ASSERT_NE(labelled, nullptr);
    GPtrArray* targets = atk_relation_get_target(labelled);
    ASSERT_EQ(targets->len, 1u);
    // Compares accessible objects by pointer: the target must be the label's own object.
    EXPECT_EQ(g_ptr_array_index(targets, 0), Accessible(row.label));
    g_object_unref(relations);
  }
}

TEST_F(AccessibilityTest, TheSecurityCodeStaysAPasswordAndIsNeverRead) {
  Type("EnterSecurityStatusText", "4321");
  AtkObject* code = Accessible("EnterSecurityStatusText");
  EXPECT_EQ(atk_object_get_role(code), ATK_ROLE_PASSWORD_TEXT);
  ASSERT_TRUE(ATK_IS_TEXT(code));
  // Offsets 0 to -1 ask for the whole text; the copy returned is freed with g_free.
  gchar* text = atk_text_get_text(ATK_TEXT(code), 0, -1);
  EXPECT_EQ(std::string(text).find("4321"), std::string::npos) << text;
  g_free(text);
  // The typed code must show neither in the field's text nor in its name.
  EXPECT_EQ(Name(code).find("4321"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::test
