/*
 * Gives screen-reader names to controls of the main window from a fixed table, matching each row
 * to a control by its wx name under a root window. For each control found,
 * NameControlsForScreenReaders names the GTK widget that takes the focus and, when the row names a
 * label, links control and label with ATK relations in both directions. Rows whose control or
 * label cannot be found, or has no GTK widget, are skipped, so the table may list controls the
 * window lacks.
 */
#include "app/accessible_names.h"

#include <gtk/gtk.h>

#include <wx/window.h>

namespace quorvel {

namespace {

// One table row; several rows may share a label (the profile, FM station range fields), which then
// gets one label-for relation for each of them.
struct Described {
  const char* control;  // wx name
  const char* name;     // what a screen reader says
  const char* label;    // the wx name of the label beside it, or nullptr
};

// Field by field, page by page.
const Described kDescribed[] = {
    // Main window
    {"Tabs", "Pages", nullptr},
    {"OutputText", "GAMMU output", "OutputLabel"},
    // Phone config
    {"GetProfileStartText", "Get profile, from", "GetProfileLabels"},
    {"GetProfileStopText", "Get profile, to", "GetProfileLabels"},
    {"EnterSecurityStatusText", "Security code", nullptr},
    {"GetFMStartText", "Get FM station, from", "GetFMLabels"},
    {"GetFMStopText", "Get FM station, to", "GetFMLabels"},
    {"SetAlarmHourInput", "Set phone alarm to, hour", "SetAlarmHourLabel"},
    {"SetAlarmMinInput", "Set phone alarm to, minute", "SetAlarmMinLabel"},
    // SMS
    {"SMSText", "Message text", "SMSTextLabel"},
    {"SMSFromText", "From:", "SMSFromLabel"},
    {"SMSRecipientText", "To:", "SMSDestLabel"},
    {"SMSCSetText", "SMSC number from set", nullptr},
    {"SMSCNumberText", "SMSC number", nullptr},
    {"SMSLenText", "Length", nullptr},
    {"SMSAutoLenText", "Automatic length, at most", nullptr},
    {"SMSFaxRadioOn", "Fax indicator on", nullptr},
    {"SMSFaxRadioOff", "Fax indicator off", nullptr},
    {"SMSMailRadioOn", "Mail indicator on", nullptr},
    {"SMSMailRadioOff", "Mail indicator off", nullptr},
    {"SMSVoiceRadioOn", "Voice indicator on", nullptr},
    {"SMSVoiceRadioOff", "Voice indicator off", nullptr},
    {"SMSReadRadioOn", "Read", nullptr},
    {"SMSReadRadioOff", "Unread", nullptr},
    // Logo
    {"LogoOperatorNetCode", "NetCode", "LogoOperatorNetCodeLabel"},
    // Ringtones
    {"GetRingtoneLocation2", "Get ringtone, location", nullptr},
    {"GetPhoneRingtoneLocation2", "Get phone ringtone, location", nullptr},
    {"SetRingtoneName", "Name (on phone):", "SetRingtoneNameLabel"},
    {"SetRingtoneLocation", "Location", "SetRingtoneLocationLabel"},
    {"SetRingtoneScale", "Scale", "SetRingtoneScaleLabel"},
    // Backup phone data
    {"GetToDoStart", "Get ToDo, first location", nullptr},
    {"GetToDoStop", "Get ToDo, last location", nullptr},
    {"GetCategoryStart", "Get category, first location", nullptr},
    {"GetCategoryStop", "Get category, last location", nullptr},
    {"GetMemoryStart", "Get memory, first location", nullptr},
    {"GetMemoryStop", "Get memory, last location", nullptr},
    {"GetSMSFolderName", "Get SMS, folder", nullptr},
    {"GetSMSFolderStart", "Get SMS, first location", nullptr},
    {"GetSMSFolderStop", "Get SMS, last location", nullptr},
    {"GetWapBookmarkStart", "Get WAP bookmark, first location", nullptr},
    {"GetWapBookmarkStop", "Get WAP bookmark, last location", nullptr},
    {"GetWapSettingsStart", "Get WAP settings, first location", nullptr},
    {"GetWapSettingsStop", "Get WAP settings, last location", nullptr},
    {"GetRingtoneLocation", "Get ringtone, location", nullptr},
    {"GetPhoneRingtoneLocation", "Get phone ringtone, location", nullptr},
    // Advanced
    {"NetMonitorTestText", "Netmonitor test number", nullptr},
    {"NetMonitorResultText", "Netmonitor results", nullptr},
    {"NokiaSetOperatorName", "Set operator name, network code and name", nullptr},
    {"NokiaSetVibraLevelValue", "Vibra level", nullptr},
    {"NokiaGetVoiceRecordName", "Voice record location", nullptr},
    {"SendCommandLineText", "Command line to send", nullptr},
};

// The widget that takes the focus: a multi-line field's text view sits in
// a scrolled window.
GtkWidget* FocusWidget(wxWindow* window) {
  // Only scrolled windows are looked through here; for any other widget, the wx window's own
  // widget is used.
  GtkWidget* widget = window->GetHandle();
  if (widget && GTK_IS_SCROLLED_WINDOW(widget))
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget))) return child;
  return widget;
}

}  // namespace

// Rows are applied in table order. Running this twice adds each label relation again, since ATK
// relations are added rather than set.
void NameControlsForScreenReaders(wxWindow* root) {
  for (const Described& described : kDescribed) {
    wxWindow* control = wxWindow::FindWindowByName(described.control, root);
    if (!control) continue;
    GtkWidget* widget = FocusWidget(control);
    if (!widget) continue;
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    // The accessible name of the focus widget is set, not the wx window's, so a multi-line field
    // is named on the text view inside it.
    atk_object_set_name(accessible, described.name);
    if (!described.label) continue;
    wxWindow* label = wxWindow::FindWindowByName(described.label, root);
    // A missing label leaves the control named but unrelated; the loop goes on with the next row.
    if (!label || !label->GetHandle()) continue;
    AtkObject* labelAccessible = gtk_widget_get_accessible(label->GetHandle());
    atk_object_add_relationship(accessible, ATK_RELATION_LABELLED_BY, labelAccessible);
    atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, accessible);
  }
}

}  // namespace quorvel
