#include "app/status_bar.h"

#include <gtk/gtk.h>

namespace quorvel {

namespace {
AtkObject* AccessibleOf(const wxWindow* window) {
  GtkWidget* widget = window->GetHandle();
  return widget ? gtk_widget_get_accessible(widget) : nullptr;
}
}  // namespace

StatusBar::StatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE, "GammuCli") {
  SetFieldsCount(1);
  if (AtkObject* atk = AccessibleOf(this)) atk_object_set_role(atk, ATK_ROLE_STATUSBAR);
}

void StatusBar::DoUpdateStatusText(int number) {
  // Repainted with the next frame rather than at once: the shell call keeps
  // the window painting while the tool runs, so the line shows all the same.
  wxRect field;
  if (GetFieldRect(number, field)) Refresh(true, &field);
  // The phone's state beside the command line: said after the line.
  if (number == 1) {
    if (AtkObject* atk = AccessibleOf(this)) atk_object_set_description(atk, GetStatusText(1).utf8_string().c_str());
    return;
  }
  if (number != 0) return;
  if (AtkObject* atk = AccessibleOf(this)) atk_object_set_name(atk, GetStatusText(0).utf8_string().c_str());
}

}  // namespace quorvel
