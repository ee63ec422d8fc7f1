/*
 * Lays out the backup tab and runs the tool for each read, backup and restore. Each read button
 * builds a command from its typed fields and hands it to the runner. Backup and Restore serve both
 * the SMS and the settings kind. They choose a file through the session's chooser, call the backup
 * services, and report through Note, which keeps the status bar's current text after the new note.
 * Restore shows what the file holds before anything reaches the phone. For SMS it can leave out
 * messages the phone holds already, by restoring a filtered copy written in a private folder.
 */
#include "pages/backup_page.h"

#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include <wx/translation.h>
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/accessible.h"
#include "boxes/file_chooser.h"
#include "boxes/restore_boxes.h"
#include "core/engine/translated.h"
#include "core/phonedata/backup.h"
#include "core/phonedata/format_error.h"
#include "core/phonedata/restore_check.h"
#include "core/services/backups.h"
#include "core/services/phone_data.h"
#include "pages/ringtone_reads.h"
#include "runner/runner.h"
#include "runner/session.h"

namespace quorvel {

// The typed values go in as they stand, joined by one blank: fields "1" and "5" give "1 5".
wxString BackupPage::Range(const wxTextCtrl* start, const wxTextCtrl* stop) { return Typed(start) + " " + Typed(stop); }

BackupPage::BackupPage(wxNotebook* tabs, Runner& runner, Session& session) : Page(tabs, "tabBackup", runner, session) {
  // Captions arrive untranslated (marked with wxTRANSLATE) and are translated here. A null parent
  // means the page itself.
  const auto button = [this](const char* caption, wxPoint pos, const char* name, std::function<void()> run,
                             wxWindow* parent = nullptr, wxSize size = wxDefaultSize) {
    MakeButton(parent ? parent : this, wxGetTranslation(caption), pos, size, name)
        ->Bind(wxEVT_BUTTON, [run = std::move(run)](wxCommandEvent&) { run(); });
  };
  // A field starts with the text "1" in a 20 by 20 box on the page, unless told otherwise.
  const auto field = [this](wxPoint pos, const char* name, wxWindow* parent = nullptr, const char* text = "1",
                            wxSize size = {20, 20}) {
    return MakeField(parent ? parent : this, text, pos, size, name);
  };

  button(wxTRANSLATE("Backup sms"), {440, 10}, "GetAllSMSButton2", [this] { Backup(sms_); });
  button(wxTRANSLATE("Restore sms"), {520, 10}, "RestoreSMSButton", [this] { Restore(sms_); });
  button(wxTRANSLATE("Backup phone settings"), {10, 10}, "BackupButton", [this] { Backup(settings_); });
  button(wxTRANSLATE("Restore settings"), {150, 10}, "RestoreSettingsButton", [this] { Restore(settings_); });

  button(wxTRANSLATE("Get ToDo"), {10, 80}, "GetToDoButton",
         [this] { runner_.Run(Command::Tool(" --gettodo " + Range(todoStart_, todoStop_))); });
  todoStart_ = Describe(field({95, 80}, "GetToDoStart"), _("Get ToDo, first location"));
  todoStop_ = Describe(field({120, 80}, "GetToDoStop"), _("Get ToDo, last location"));
  button(wxTRANSLATE("Get calendar"), {10, 105}, "GetCalendarButton",
         [this] { runner_.Run(Command::Tool(" --getallcalendar ")); });

  const auto word = [](const wxRadioButton* todo) { return wxString(todo->GetValue() ? "TODO" : "PHONEBOOK"); };
  button(wxTRANSLATE("Get category"), {10, 130}, "GetCategoryButton", [this, word] {
    runner_.Run(Command::Tool(" --getcategory " + word(categoryTodo_) + " " + Range(categoryStart_, categoryStop_)));
  });
  categoryStart_ = Describe(field({95, 130}, "GetCategoryStart"), _("Get category, first location"));
  categoryStop_ = Describe(field({120, 130}, "GetCategoryStop"), _("Get category, last location"));
  wxPanel* category = MakePanel(this, {140, 120}, {150, 40}, "GetCategoryPanel");
  categoryTodo_ = MakeRadio(category, _("ToDo"), {0, 10}, "GetCategoryTodo");
  MakeRadio(category, _("Phonebook"), {50, 12}, "GetCategoryPhonebook", {120, 20});

  button(wxTRANSLATE("Get all categories"), {10, 155}, "GetAllCategoriesButton",
         [this, word] { runner_.Run(Command::Tool(" --getallcategory " + word(allCategoriesTodo_))); }, nullptr,
         {120, 20});
  wxPanel* allCategories = MakePanel(this, {140, 155}, {150, 30}, "GetAllCategoriesPanel");
  allCategoriesTodo_ = MakeRadio(allCategories, _("ToDo"), {0, 5}, "GetAllCategoriesTodo");
  MakeRadio(allCategories, _("Phonebook"), {50, 7}, "GetAllCategoriesPhonebook", {120, 20});

  wxPanel* memory = MakePanel(this, {275, 25}, {140, 90}, "GetMemoryPanel");
  MakeBox(this, _("Get memory"), {270, 10}, {155, 110}, "GetMemoryBox");
  // memories and places run parallel to memories_, so all three need seven entries. Each radio's
  // label is the memory word the tool receives.
  const char* memories[] = {"DC", "MC", "RC", "ON", "VM", "SM", "ME"};
  const wxPoint places[] = {{10, 5}, {10, 25}, {10, 45}, {10, 65}, {50, 5}, {50, 25}, {50, 45}};
  for (std::size_t i = 0; i < memories_.size(); ++i)
    memories_[i] = MakeRadio(memory, memories[i], places[i], wxString("GetMem") + memories[i]);
  memoryStart_ = Describe(field({80, 65}, "GetMemoryStart", memory), _("Get memory, first location"));
  memoryStop_ = Describe(field({110, 65}, "GetMemoryStop", memory), _("Get memory, last location"));
  button("GET", {100, 15}, "GetMemoryButton",
         [this] {
           const std::size_t selected = SelectedIn(memories_);
           // A selection index at or past the end gives an empty memory word.
           const wxString type = selected < memories_.size() ? memories_[selected]->GetLabel() : wxString();
           runner_.Run(Command::Tool(" --getmemory " + type + " " + Range(memoryStart_, memoryStop_)));
         },
         memory, {35, 30});

  button(wxTRANSLATE("Get SMS folders"), {470, 40}, "GetSMSFoldersButton",
         [this] { runner_.Run(Command::Tool(" --getsmsfolders ")); });
  button(wxTRANSLATE("Get SMS"), {430, 70}, "GetSMSButton",
         [this] { runner_.Run(Command::Tool(" --getsms " + Typed(smsFolder_) + " " + Range(smsStart_, smsStop_))); });
  smsFolder_ = Describe(field({510, 71}, "GetSMSFolderName", nullptr, "1", {50, 20}), _("Get SMS, folder"));
  smsStart_ = Describe(field({560, 71}, "GetSMSFolderStart"), _("Get SMS, first location"));
  smsStop_ = Describe(field({585, 71}, "GetSMSFolderStop"), _("Get SMS, last location"));
  button(wxTRANSLATE("Get all SMS"), {430, 95}, "GetAllSMSButton",
         [this] { runner_.Run(Command::Tool(" --getallsms ")); });
  button(wxTRANSLATE("Get each SMS"), {520, 95}, "GetEachSMSButton",
         [this] { runner_.Run(Command::Tool(" --geteachsms ")); });
  button(wxTRANSLATE("Get WAP bookmark"), {450, 135}, "GetWapBookmarkButton",
         [this] { runner_.Run(Command::Tool(" --getwapbookmark " + Range(bookmarkStart_, bookmarkStop_) + " ")); });
  bookmarkStart_ = Describe(field({560, 135}, "GetWapBookmarkStart"), _("Get WAP bookmark, first location"));
  bookmarkStop_ = Describe(field({585, 135}, "GetWapBookmarkStop"), _("Get WAP bookmark, last location"));
  button(wxTRANSLATE("Get WAP settings"), {450, 160}, "GetWapSettingsButton",
         [this] { runner_.Run(Command::Tool(" --getwapsettings " + Range(wapStart_, wapStop_) + " ")); });
  wapStart_ = Describe(field({560, 160}, "GetWapSettingsStart"), _("Get WAP settings, first location"));
  wapStop_ = Describe(field({585, 160}, "GetWapSettingsStop"), _("Get WAP settings, last location"));

  button(wxTRANSLATE("Get ringtones list"), {280, 125}, "GetRingtonesListButton",
         [this] { GetRingtonesList(runner_); });
  button(wxTRANSLATE("Get ringtone"), {280, 150}, "GetRingtoneButton",
         [this] { GetRingtone(runner_, ringtoneLocation_); });
  ringtoneLocation_ = Describe(field({360, 152}, "GetRingtoneLocation"), _("Get ringtone, location"));
  button(wxTRANSLATE("Get phone ringtone"), {280, 175}, "GetPhoneRingtoneButton",
         [this] { GetPhoneRingtone(runner_, phoneRingtoneLocation_); });
  phoneRingtoneLocation_ = Describe(field({390, 177}, "GetPhoneRingtoneLocation"), _("Get phone ringtone, location"));

  categoryTodo_->SetValue(true);
  allCategoriesTodo_->SetValue(true);
  memories_[0]->SetValue(true);
}

namespace {

// TRANSLATORS: a file dialog's choices, "description|pattern|description|pattern": translate the descriptions only.
wxString BackupWildcard() { return _("Backups (*.txt)|*.txt|All files (*)|*"); }

// wxFILE_EXISTS_NO_FOLLOW makes a dangling link count as present, so no proposed name lands on
// one.
bool Present(const wxString& path) { return wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW); }

}  // namespace

// The status bar's first field is read before SetStatus replaces it. The result is the note, three
// blanks, then the old text. Without a frame or status bar, the note is followed by the three
// blanks alone.
void BackupPage::Note(const wxString& note) {
  auto* frame = dynamic_cast<wxFrame*>(Top());
  const wxString shown = frame && frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText(0) : wxString();
  runner_.SetStatus(note + "   " + shown);
}

void BackupPage::Backup(BackupKind& kind) {
  // The working folder is where proposed names are checked and where the chooser opens, and it is
  // handed to BackUpInto.
  const wxString here = wxGetCwd();
  const wxString proposed = ProposedBackupName(kind.usual, wxDateTime::Now().FormatISODate(),
                                               [&here](const wxString& name) { return Present(here + "/" + name); });
  const wxString path =
      session_.Files().Choose(wxGetTranslation(kind.backupTitle), BackupWildcard(), wxFD_SAVE, here, proposed);
  // An empty path means the chooser was dismissed.
  if (path.empty()) return;
  const wxString name = wxFileName(path).GetFullName();
  const bool replacing = Present(path);
  // A no to the replace question stops before the tool runs.
  if (replacing && !AskReplace(Top(), name)) return;
  const services::BackupResult result =
      services::BackUpInto(runner_, kind.backupWords, path, here, replacing, kind.contents);
  // When the old file cannot be set aside, the box says nothing was backed up and the method
  // returns at once.
  if (result.cannotSetAside) {
    wxMessageBox(wxString::Format(_("%s cannot be replaced. Nothing was backed up."), name),
                 wxGetTranslation(kind.backupTitle), wxOK | wxICON_ERROR, Top());
    return;
  }
  const RunOutcome& outcome = result.outcome;
  const BackupContents& contents = result.contents;
  const wxString kept = wxString::FromUTF8(result.kept);
  // TRANSLATORS: %s is the full path of the file the old backup was moved to.
  const wxString keptNote = kept.empty() ? wxString() : wxString::Format(_("The old backup is in %s."), kept);
  // The note on where the old backup went is added to every note below except the one after a
  // backup that holds something.
  const auto withKept = [&keptNote](const wxString& note) { return keptNote.empty() ? note : note + " " + keptNote; };
  // When the command did not run, only the kept note, if there is one, is added.
  if (!outcome.ran) {
    // The runner has said why the command did not run.
    if (!keptNote.empty()) Note(keptNote);
    return;
  }
  if (!result.written) return Note(withKept(_("No backup was written.")));
  // last is set once a file was written, even one that cannot be read back or holds nothing, so
  // Restore proposes it next time.
  kind.last = path;
  if (!contents.readable) {
    Note(withKept(wxString::Format(_("%s cannot be read back: %s"), name, contents.words)));
  } else if (contents.empty) {
    wxString note = name + ": ";
    // The folder wording is used only for the SMS kind, and only when the service reports that no
    // folder was chosen. Otherwise the kind's own nothing text is used.
    if (&kind == &sms_ && result.noFolderChosen)
      // TRANSLATORS: after a backup of messages where the user answered no to the tool's question for every folder.
      note += _("you chose no folders, so it holds no messages") + ".";
    else
      note += wxGetTranslation(kind.nothing) + ".";
    // This sentence is added when a file was replaced but no kept copy was reported.
    if (replacing && kept.empty()) note += " " + wxString::Format(_("%s keeps the old backup."), name);
    Note(withKept(note));
  } else {
    // TRANSLATORS: a file's name, then what it holds, e.g. "7 messages".
    Note(wxString::Format(_("%s holds %s."), name, contents.words));
  }
}

void BackupPage::Restore(const BackupKind& kind) {
  const wxString here = wxGetCwd();
  // With no earlier backup of the kind, the chooser opens in the working folder on the usual name.
  // Otherwise it opens in the last backup's folder on that file's name.
  const wxString folder = kind.last.empty() ? here : wxFileName(kind.last).GetPath();
  const wxString proposed = kind.last.empty() ? wxString(kind.usual) : wxFileName(kind.last).GetFullName();
  const wxString path = session_.Files().Choose(wxGetTranslation(kind.restoreTitle), BackupWildcard(),
                                                wxFD_OPEN | wxFD_FILE_MUST_EXIST, folder, proposed);
  if (path.empty()) return;
  const wxString name = wxFileName(path).GetFullName();
  // The file is read before the question. An unreadable file is still offered, and
  // !contents.readable tells AskRestore which case it is.
  const BackupContents contents = kind.contents(path.utf8_string());
  // Nothing reaches the phone before the user has seen what would.
  const wxString holds =
      contents.readable ? wxString::Format(_("%s holds %s."), name, contents.words)
                        : wxString::Format(_("%s is not a backup this program can read: %s"), name, contents.words);
  if (!AskRestore(Top(), holds + "\n" + wxGetTranslation(kind.restoreNote) + "\n\n" + _("Restore it to the phone?"),
                  wxGetTranslation(kind.restoreTitle), !contents.readable))
    return;
  // The kinds are compared by address, so only the sms_ member counts as the SMS kind.
  const bool sms = &kind == &sms_;
  // An SMS restore adds every message it is given: those the phone holds
  // already may stay out, through a private backup of the others.
  services::RestoreFolder privateDir;
  wxString restored = path;
  services::HeldMessages found;
  // For the settings kind, found stays default-constructed, and the checks below read its default
  // values.
  if (sms) found = services::FindHeldMessages(runner_, path.utf8_string(), privateDir);
  if (!found.haveFolder)
    // TRANSLATORS: a folder, then the system's reason, e.g. "No such file or directory".
    return Note(wxString::Format(_("Nothing was restored: no private folder could be made in %s (%s)."),
                                 wxString::FromUTF8(privateDir.Base()), wxString::FromUTF8(privateDir.ErrorText())));
  // When the backup could not be read for comparison, the private folder is removed and nothing is
  // run.
  if (!found.read) return privateDir.Remove();
  std::size_t held = found.held;
  const std::size_t total = found.total;
  const std::vector<phonedata::Message>& messages = found.messages;
  // Example: total 10, held 3. Skip writes the 7 other messages to restore-messages in the private
  // folder and restores that file. The other choice sets held to 0, so the whole file is restored
  // and no left-out note follows.
  if (held > 0) {
    const wxString format =
        // TRANSLATORS: %zu is how many messages of the backup are on the phone already.
        TranslatedPlural("%zu of its messages is on the phone already: restoring it again would put it there twice.",
                         "%zu of its messages are on the phone already: restoring them again would put them there "
                         "twice.",
                         held);
    const HeldChoice chosen = AskAboutHeld(Top(), wxString::Format(format, held), wxGetTranslation(kind.restoreTitle));
    if (chosen == HeldChoice::kCancel) return privateDir.Remove();
    if (chosen == HeldChoice::kSkip) {
      // When every message is held, skipping leaves nothing to send, so the tool is not run.
      if (held == total) {
        privateDir.Remove();
        // TRANSLATORS: %s is a file's name.
        return Note(wxString::Format(_("Nothing to restore: the phone holds every message of %s already."), name));
      }
      restored = wxString::FromUTF8(privateDir.Path() + "/restore-messages");
      if (!services::WriteKeptMessages(path.utf8_string(), found, privateDir.Path() + "/restore-messages")) {
        privateDir.Remove();
        return Note(_("Nothing was restored: the messages to restore could not be written."));
      }
    } else {
      held = 0;
    }
  }
  // The restored path is either the chosen file or the filtered copy. BackupFileWord names it bare
  // when it sits in the working folder.
  const services::RestoreRun run = services::RunRestore(runner_, kind.restoreWords, BackupFileWord(restored, here));
  const RunOutcome& outcome = run.outcome;
  // The private folder is removed right after the run, before the outcome is looked at, on every
  // path that reaches this point.
  privateDir.Remove();
  // A command that did not succeed in running, or that was stopped, ends here without a note.
  if (!outcome || outcome.stopped) return;
  if (outcome.exitStatus != 0) {
    // What the tool said and what it never came to, over this page.
    wxString why = wxString::FromUTF8(run.lastWords);
    if (why.empty()) why = wxString::Format(_("the tool ended with status %d"), outcome.exitStatus);
    wxString missed;
    if (sms) {
      // count is total minus held when messages were left out, and every message of the file
      // otherwise. Example: count 7 and 4 messages asked about gives "messages 5 to 7".
      const std::size_t reached = phonedata::MessagesAsked(run.asked);
      const std::size_t count = held > 0 ? total - held : messages.size();
      if (reached < count) missed = wxString::Format(_("messages %zu to %zu"), reached + 1, count);
    } else {
      try {
        // For settings, the file is read again to list the kinds the tool's questions never
        // reached.
        for (const std::string& what :
             phonedata::KindsNotReached(phonedata::ReadBackupFile(path.utf8_string()), run.asked))
          missed += (missed.empty() ? "" : ", ") + wxString::FromUTF8(what);
      } catch (const phonedata::FormatError&) {
        missed.clear();  // what the file held is not known; the tool's words stand alone
      }
    }
    // The box shows the reason and what was not restored, while the status bar gets only the
    // heading and the reason.
    const wxString text = wxString::Format(_("The tool stopped restoring %s"), name) + ":\n" + why +
                          (missed.empty() ? wxString() : "\n" + wxString::Format(_("Not restored: %s."), missed));
    Note(wxString::Format(_("The tool stopped restoring %s"), name) + ": " + why);
    wxMessageBox(text, wxGetTranslation(kind.restoreTitle), wxOK | wxICON_ERROR, Top());
    return;
  }
  // Only a run that ended with status 0 and left messages out says how many.
  if (held > 0) {
    const wxString format = TranslatedPlural("%zu message the phone held already was left out.",
                                             "%zu messages the phone held already were left out.", held);
    Note(wxString::Format(format, held));
  }
}

}  // namespace quorvel
