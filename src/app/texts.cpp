/*
 * Builds the program's fixed texts: the window titles, the About and Help texts, and the messages
 * for a missing tool or a working folder that cannot be written to. The texts held as const char*
 * are only marked with wxTRANSLATE, so they hold English and are translated wherever they are
 * looked up. The functions call _() each time they run, so what they return follows the language
 * in use at the call. Every title and the About text start with kVersion.
 */
#include "app/texts.h"

#include <wx/translation.h>

#include "app/translations.h"

namespace quorvel {

// QUORVEL_VERSION is joined to the literals at compile time. The trailing space lets each title
// append its words directly, as LoadingTitle does with " loading...".
const char* const kVersion = "Quorvel v. " QUORVEL_VERSION " ";

// wxTRANSLATE only marks the text for the catalog and yields it unchanged, so these pointers hold
// the English text.
const char* const kNotFoundText = wxTRANSLATE("Error: GAMMU executable must be into\n Quorvel folder or in your PATH!");
const char* const kNotFoundCaption = wxTRANSLATE("GAMMU not found!");
const char* const kWorkingFolderCaption = wxTRANSLATE("Working folder");

// The folder and the reason go into the two %s in that order, so a translation must keep both %s.
wxString WorkingFolderText(const wxString& folder, const wxString& why) {
  return wxString::Format(
      _("Quorvel keeps the tool's answers in the folder it runs in, and cannot write to %s (%s).\n\n"
        "Start Quorvel in a folder you may write to."),
      folder, why);
}

namespace {
const char* const kContact = "quorvel-maintainer@example.org";
}

wxString LoadingTitle() { return wxString(kVersion) + _(" loading..."); }

// kVersion's trailing space separates it from the translated words, and a single space separates
// the OS text from the tool's line.
wxString RunningTitle(const wxString& osVer, const wxString& toolVersionLine) {
  return wxString(kVersion) + _("running on ") + osVer + " " + toolVersionLine;
}

// The text is joined from several translated pieces with newlines, so each piece is its own
// catalog entry. The language list is read from IncludedLanguages at call time.
wxString AboutText() {
  return wxString(kVersion) + _("- a graphical front-end for GAMMU") + "\n" +
         _("This program is written in C++ with wxWidgets, portable to Windows, Linux and other systems.") + "\n" +
         wxString::Format(_("Languages: %s"), IncludedLanguages()) + "\n" +
         wxString::Format(_("C++ programmers are welcome to help me develop\n"
                            "this OPENSOURCE program: write me at %s."),
                          kContact) +
         "\n\n" +
         _("Versions information:\n"
           "First number:   number of complete version (not beta)\n"
           "Second number:  number of released version\n"
           "Third number:   number of internal version (only on my hard disk)\n"
           "Example: if 0.0.3 is my latest internal versions,I'll release it\n"
           "as v. 0.1.3 if it isn't complete yet. If it is complete (all panels\n"
           "present and all commands implemented), I'll release it as v. 1.1.3;\n"
           "then, I'll work on 0.0.4, 0.0.5,... till next release.\n");
}

// The whole text is one catalog entry, whose single %s takes the contact text.
wxString HelpText() {
  return wxString::Format(_("This program is a Graphical User Interface (GUI) for the\n"
                            "program GAMMU (https://wammu.eu/gammu/),\n"
                            "which allows connecting a PC to a mobile phone (several\n"
                            "brands supported: Nokia, Alacatel, Siemens...).\n"
                            "\n"
                            "For more info about GAMMU, please visit the above site.\n"
                            "\n"
                            " If you want to contribute to the writing of this GUI,\n"
                            "please contact me at %s.\n"
                            "\n"
                            "\n"
                            "This program is written in C++ (https://isocpp.org/),\n"
                            "an open-source implementation built on the open-source\n"
                            "wxWidgets libraries (https://www.wxwidgets.org/).\n"),
                          kContact);
}

}  // namespace quorvel
