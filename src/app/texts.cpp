#include "app/texts.h"

namespace quorvel {

const char* const kVersion = "Quorvel v. " QUORVEL_VERSION " ";

const char* const kNotFoundText = "Error: GAMMU executable must be into\n Quorvel folder or in your PATH!";
const char* const kNotFoundCaption = "GAMMU not found!";
const char* const kWorkingFolderCaption = "Working folder";

wxString WorkingFolderText(const wxString& folder, const wxString& why) {
  return "Quorvel keeps the tool's answers in the folder it runs in, and cannot write to " + folder + " (" + why +
         ").\n\nStart Quorvel in a folder you may write to.";
}

namespace {
const char* const kContact = "quorvel-maintainer@example.org";
}

wxString LoadingTitle() { return wxString(kVersion) + " loading..."; }

wxString RunningTitle(const wxString& osVer, const wxString& toolVersionLine) {
  return wxString(kVersion) + "running on " + osVer + " " + toolVersionLine;
}

wxString AboutText() {
  return wxString(kVersion) +
         "- a graphical front-end for GAMMU\n"
         "This program is written in C++ with wxWidgets, portable to Windows, Linux and other systems.\n"
         "C++ programmers are welcome to help me develop\n"
         "this OPENSOURCE program: write me at " +
         kContact +
         ".\n"
         "\n"
         "Versions information:\n"
         "First number:   number of complete version (not beta)\n"
         "Second number:  number of released version\n"
         "Third number:   number of internal version (only on my hard disk)\n"
         "Example: if 0.0.3 is my latest internal versions,I'll release it\n"
         "as v. 0.1.3 if it isn't complete yet. If it is complete (all panels\n"
         "present and all commands implemented), I'll release it as v. 1.1.3;\n"
         "then, I'll work on 0.0.4, 0.0.5,... till next release.\n";
}

wxString HelpText() {
  return wxString(
             "This program is a Graphical User Interface (GUI) for the\n"
             "program GAMMU (https://wammu.eu/gammu/),\n"
             "which allows connecting a PC to a mobile phone (several\n"
             "brands supported: Nokia, Alacatel, Siemens...).\n"
             "\n"
             "For more info about GAMMU, please visit the above site.\n"
             "\n"
             " If you want to contribute to the writing of this GUI,\n"
             "please contact me at ") +
         kContact +
         ".\n"
         "\n"
         "\n"
         "This program is written in C++ (https://isocpp.org/),\n"
         "an open-source implementation built on the open-source\n"
         "wxWidgets libraries (https://www.wxwidgets.org/).\n";
}

}  // namespace quorvel
