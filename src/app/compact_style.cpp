#include "app/compact_style.h"

#include <gtk/gtk.h>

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
}  // namespace

void ApplyCompactStyle() {
  static GtkCssProvider* provider = nullptr;
  if (provider) return;
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return;
  provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace quorvel
