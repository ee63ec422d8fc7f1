#include "app/accessible.h"

#include <gtk/gtk.h>

#include <wx/window.h>

namespace quorvel {

namespace {

void FindToggle(GtkWidget* widget, gpointer found) {
  auto** button = static_cast<GtkWidget**>(found);
  if (*button) return;
  if (GTK_IS_TOGGLE_BUTTON(widget))
    *button = widget;
  else if (GTK_IS_CONTAINER(widget))
    gtk_container_forall(GTK_CONTAINER(widget), FindToggle, found);
}

// The widget that takes the focus: a multi-line field's text view sits in
// a scrolled window, a choice's button inside its combo box.
GtkWidget* FocusWidget(wxWindow* window) {
  GtkWidget* widget = window->GetHandle();
  if (widget && GTK_IS_SCROLLED_WINDOW(widget))
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget))) return child;
  if (widget && GTK_IS_COMBO_BOX(widget) && !gtk_combo_box_get_has_entry(GTK_COMBO_BOX(widget))) {
    GtkWidget* button = nullptr;
    gtk_container_forall(GTK_CONTAINER(widget), FindToggle, &button);
    if (button) return button;
  }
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

void DescribeFurther(wxWindow* control, const wxString& description) {
  GtkWidget* widget = control ? FocusWidget(control) : nullptr;
  if (!widget) return;
  atk_object_set_description(gtk_widget_get_accessible(widget), description.utf8_str());
}

}  // namespace quorvel
