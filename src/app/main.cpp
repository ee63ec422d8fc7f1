#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "app/frame.h"
#include "app/translations.h"
#include "core/engine/private_folder.h"

namespace {

constexpr const char* kDesktopId = "org.example.quorvel";

// On Wayland the desktop matches a window to its desktop file by the
// toplevel's app id, which GTK takes from the program name when the window is
// first shown. That name has to stay "quorvel" for screen readers (they list
// the program by it, from start-up on), so it is the desktop id only while a
// toplevel is being shown.
void ProgramNameBack(GtkWidget*, gpointer) { g_set_prgname("quorvel"); }

gboolean WatchToplevel(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (GTK_IS_WINDOW(object) && gtk_widget_is_toplevel(GTK_WIDGET(object))) {
    g_set_prgname(kDesktopId);
    if (g_object_get_data(object, "quorvel-desktop-id") == nullptr) {
      g_object_set_data(object, "quorvel-desktop-id", GINT_TO_POINTER(1));
      g_signal_connect_after(object, "map", G_CALLBACK(ProgramNameBack), nullptr);
    }
  }
  return TRUE;
}

void GiveToplevelsTheDesktopId() {
  if (!GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) return;
  g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, WatchToplevel, nullptr, nullptr);
}

class QuorvelApp : public wxApp {
 public:
  bool OnInit() override {
    // The desktop matches the window to its desktop file by its X11 class
    // (WM_CLASS), which is the file's id. The program name stays "quorvel":
    // screen readers list the program by it.
    SetAppName("quorvel");
    SetClassName(kDesktopId);
    gdk_set_program_class(kDesktopId);
    GiveToplevelsTheDesktopId();
    // The catalogs lie beside the program in the build tree, under
    // share/locale beside bin/ wherever the program is installed, and
    // under the locale folder it was built for.
    const wxString beside = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    quorvel::UseUserLanguage({beside + "/locale", beside + "/../share/locale", QUORVEL_LOCALEDIR});
    // Private folders of runs that could not remove their own (killed,
    // crashed) hold personal data: they go before anything else.
    quorvel::PrivateFolder::RemoveStale();
    started_ = quorvel::StartUp() != nullptr;
    return true;
  }
  // Every way the program ends gives exit status 0, a tool that did not
  // answer included.
  int OnRun() override {
    if (started_) wxApp::OnRun();
    return 0;
  }

 private:
  bool started_ = false;
};

}  // namespace

wxIMPLEMENT_APP(QuorvelApp);
