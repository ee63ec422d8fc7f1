#include "app/compact_style.h"

#include <gtk/gtk.h>

#include <string>

namespace quorvel {

namespace {
const char* const kCss = R"css(
* { font-family: "DejaVu Sans Condensed", sans-serif; font-size: 8pt; }
buttonbox { -GtkButtonBox-child-min-width: 75px; -GtkButtonBox-child-min-height: 20px; }
button {
  min-height: 0; min-width: 0;
  padding: 0 4px;
}
entry {
  min-height: 0;
  padding: 0 2px;
}
radiobutton, checkbutton { min-height: 0; padding: 0; }
radiobutton radio, checkbutton check { min-height: 12px; min-width: 12px; margin: 0 3px 0 0; }
notebook > header > tabs > tab {
  min-height: 0;
  padding: 0 6px;
}
notebook > header { padding: 0; }
)css";

// The default theme marks ticked boxes and chosen radio buttons with SVG
// images, with PNG versions of the same marks as a fallback. Reading SVG
// loads an SVG renderer into the process (about 9 MiB and a noticeable part
// of start-up) for three tiny marks, so with that theme we name the PNGs.
const char* const kDefaultThemeMarks = R"css(
check:checked { -gtk-icon-source: -gtk-recolor(url("resource:///org/gtk/libgtk/theme/Adwaita/assets/check-symbolic.symbolic.png")); }
check:indeterminate, radio:indeterminate { -gtk-icon-source: -gtk-recolor(url("resource:///org/gtk/libgtk/theme/Adwaita/assets/dash-symbolic.symbolic.png")); }
radio:checked { -gtk-icon-source: -gtk-recolor(url("resource:///org/gtk/libgtk/theme/Adwaita/assets/bullet-symbolic.symbolic.png")); }
)css";

bool DefaultThemeInUse() {
  std::string theme;
  if (const char* forced = g_getenv("GTK_THEME")) {
    theme = forced;
  } else if (GtkSettings* settings = gtk_settings_get_default()) {
    gchar* name = nullptr;
    g_object_get(settings, "gtk-theme-name", &name, nullptr);
    if (name) theme = name;
    g_free(name);
  }
  return theme.empty() || theme == "Adwaita" || theme == "Adwaita-dark" || theme.rfind("Adwaita:", 0) == 0;
}
}  // namespace

void ApplyCompactStyle() {
  static GtkCssProvider* provider = nullptr;
  if (provider) return;
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return;
  provider = gtk_css_provider_new();
  std::string css = kCss;
  if (DefaultThemeInUse()) css += kDefaultThemeMarks;
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace quorvel
