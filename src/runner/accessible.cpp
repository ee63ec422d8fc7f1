#include "runner/accessible.h"

#include <gtk/gtk.h>

#include <wx/window.h>

namespace quorvel {

namespace {

// The widget that takes the focus: a multi-line field's text view sits in
// a scrolled window.
GtkWidget* FocusWidget(wxWindow* window) {
  GtkWidget* widget = window->GetHandle();
  if (widget && GTK_IS_SCROLLED_WINDOW(widget))
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget))) return child;
  return widget;
}

}  // namespace

void DescribeWindow(wxWindow* control, const wxString& spoken, wxWindow* label) {
  GtkWidget* widget = control ? FocusWidget(control) : nullptr;
  if (!widget) return;
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  atk_object_set_name(accessible, spoken.utf8_str());
  // A scrolled area is a pane of its own to a screen reader: it says the
  // same.
  if (widget != control->GetHandle())
    atk_object_set_name(gtk_widget_get_accessible(control->GetHandle()), spoken.utf8_str());
  if (!label || !label->GetHandle()) return;
  AtkObject* labelAccessible = gtk_widget_get_accessible(label->GetHandle());
  atk_object_add_relationship(accessible, ATK_RELATION_LABELLED_BY, labelAccessible);
  atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, accessible);
}

}  // namespace quorvel
