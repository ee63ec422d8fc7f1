#include "runner/runner.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <thread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/translation.h>
#include <wx/file.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "core/engine/box_text.h"
#include "core/engine/engine.h"
#include "core/engine/file_names.h"
#include "core/engine/output_lines.h"
#include "core/engine/translated.h"
#include "runner/session.h"
#include "runner/shell.h"

namespace quorvel {

Runner::Runner(wxFrame* frame, const Session& session, ToolHost& host)
    : frame_(frame), session_(session), host_(host) {}

namespace {

// Whether the file system holding `file` has no room left for what this
// program writes: the answer written into it may have been cut short.
bool DiskFull(const char* file) {
  const std::string path(file);
  const std::size_t slash = path.rfind('/');
  struct statvfs room;
  if (statvfs(slash == std::string::npos ? "." : path.substr(0, slash + 1).c_str(), &room) != 0) return false;
  return (geteuid() == 0 ? room.f_bfree : room.f_bavail) == 0;
}

}  // namespace

RunOutcome Runner::Run(const Command& command, const std::function<bool()>& confirm) {
  RunOutcome outcome;
  if (command.freshOutput) RemoveFile(kOutputFile);
  // A command the user declines changes nothing: the pane keeps its text.
  if (confirm && !confirm()) return outcome;
  if (command.clearPane && pane_) pane_->Clear();
  const wxString& debugWord = session_.DebugLevel();
  const wxString shown = ShownLine(command, debugWord);
  if (command.recordLine) cli_ = shown;
  const auto status = [&](const wxString& note) {
    if (command.look != Command::Look::kHidden) SetStatus(StatusText(command.look, shown, note));
  };
  // The daemon lets the phone go before the command's own line shows, so
  // the status bar ends with the same words as without it.
  const bool borrowed = holder_ && holder_->HoldsPhone();
  wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
  const wxString before = bar && borrowed ? bar->GetStatusText(0) : wxString();
  if (borrowed) {
    SetStatus(Translated("Borrowing the phone from the SMS daemon\u2026"));
    if (bar) bar->Update();
    holder_->LetGo();
    if (command.look == Command::Look::kHidden) SetStatus(before);
  }
  status({});
  // What is read afterwards must be this command's answer: the shell creates
  // the file afresh, and a file planted there (a link, a pipe) goes.
  const bool shownAnswer = command.into != Command::Into::kCallerFile;
  RemoveFile(shownAnswer ? kOutputFile : static_cast<const char*>(command.answerFile.utf8_str()));
  ++running_;
  const ShellEnd end = ShellCall(host_, RunLine(command, debugWord), shown, frame_, command.input,
                                 command.englishAnswers, command.answer, command.unprompted);
  --running_;
  if (borrowed) holder_->TakeBack();
  const bool started = end.startError == 0;
  outcome.startError = end.startError;
  outcome.shellError = end.shellError;
  if (command.quiet && (!started || !end.shellError.empty())) return outcome;
  if (!started || !end.shellError.empty()) {
    if (pane_ && shownAnswer) pane_->Clear();
    // TRANSLATORS: notes after the command line on the status bar, in brackets.
    status(" (" + _("not run") + ")");
    const wxString why =
        started ? _("The command could not be run: ") + DecodeToolText(end.shellError)
                : _("The command could not be started: ") + wxString::FromUTF8(std::strerror(end.startError));
    wxMessageBox(FitForBox(why + "."), _("Command not run"), wxOK | wxICON_ERROR, frame_);
    return outcome;
  }
  // How the command ended, when not as usual, after the line.
  wxString notes;
  if (end.stopped) notes += " (" + _("stopped") + ")";
  // TRANSLATORS: %s is the signal's name, e.g. SIGKILL.
  if (end.signal != 0) notes += " (" + wxString::Format(_("ended by signal %s"), SignalName(end.signal)) + ")";
  if (DiskFull(shownAnswer ? kOutputFile : static_cast<const char*>(command.answerFile.utf8_str())))
    notes += " (" + _("the disk is full: the answer may be cut short") + ")";
  if (shownAnswer && !command.quiet) {
    // A count that ends later replaces its note, unless the status bar says
    // something else by then.
    const auto counted = [this, look = command.look, shown, notes](const wxString& was, const wxString& count) {
      wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
      if (look == Command::Look::kHidden || !bar) return;
      if (bar->GetStatusText(0) == StatusText(look, shown, notes + " (" + was + ")"))
        SetStatus(StatusText(look, shown, notes + " (" + count + ")"));
    };
    const wxString more = GammuShowOutput(counted);
    if (!more.empty()) notes += " (" + more + ")";
  }
  if (!notes.empty()) status(notes);
  outcome.ran = true;
  outcome.stopped = end.stopped;
  outcome.signal = end.signal;
  outcome.answers = end.answers;
  outcome.exitStatus = end.exitStatus;
  return outcome;
}

bool WorkOffThread(wxWindow* parent, const wxString& shown,
                   const std::function<void(const std::atomic<bool>& stop)>& work) {
  std::atomic<bool> stop{false}, done{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work(stop);
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
  });
  const bool stopped = WaitWithProgress(
      parent, shown, [&] { return done.load(); }, [&] { stop = true; });
  worker.join();
  if (stopped) return false;
  if (failure) std::rethrow_exception(failure);
  return true;
}

bool Runner::Work(const wxString& shown, const std::function<void(const std::atomic<bool>& stop)>& work) {
  return WorkOffThread(frame_, shown, work);
}

bool RunnerOver::Work(const wxString& shown, const std::function<void(const std::atomic<bool>& stop)>& work) {
  return WorkOffThread(window_, shown, work);
}

void Runner::SetStatus(const wxString& text) {
  if (frame_) frame_->SetStatusText(text, 0);
}

std::optional<std::string> Runner::Probe(wxString* folderProblem) {
  // Whatever else went wrong shows as no answer.
  const RunOutcome end =
      Run(Command::Program("gammu", " --version").Shown(Command::Look::kHidden).Unrecorded().KeepingPane().Quietly());
  // The shell could not create the answer's file: the folder is at fault,
  // not the tool.
  if (folderProblem && end.shellError.find("cannot create") != std::string::npos)
    *folderProblem = DecodeToolText(end.shellError);
  const int fd = OpenRegularFile(kOutputFile);
  if (fd < 0) return std::nullopt;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(fdopen(fd, "rb"), std::fclose);
  struct stat about;
  if (!in) close(fd);
  if (!in || fstat(fd, &about) != 0 || about.st_size == 0) return std::nullopt;
  return FirstLineOf(in.get());
}

wxString Runner::GammuShowOutput(const std::function<void(const wxString&, const wxString&)>& counted) {
  count_.Cancel();
  const std::uint64_t answer = ++shownAnswers_;
  const int fd = OpenRegularFile(kOutputFile);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(fd >= 0 ? fdopen(fd, "rb") : nullptr, std::fclose);
  if (!in) {
    const bool missing = errno == ENOENT;
    if (fd >= 0) close(fd);
    if (pane_) pane_->Clear();
    wxMessageDialog(nullptr,
                    wxString::Format(missing ? _("Error in reading gammu's output: %s not found!")
                                             : _("Error in reading gammu's output: %s is not a regular file!"),
                                     kOutputFile),
                    _("Error"), wxOK | wxICON_NONE | wxCENTRE | wxDIALOG_NO_PARENT)
        .ShowModal();
    return {};
  }
  // One update replaces whatever the pane held. What lies beyond the lines
  // shown is counted at once when short; a longer rest (up to gigabytes)
  // would hold the window for a second.
  constexpr long long kCountAtOnce = 1 << 20;
  const PaneLines lines = ReadPaneLines(in.get(), kShownLines, kLinePiece, frame_ ? kCountAtOnce : -1);
  if (pane_) pane_->ChangeValue(ComposePaneText(lines.shown, session_.Os()));
  if (lines.counted) return MoreLinesNote(lines.shown.size(), lines.total);
  const std::size_t shown = lines.shown.size();
  const wxString was = CountingLinesNote(shown);
  const int rest = fcntl(fileno(in.get()), F_DUPFD_CLOEXEC, 0);
  if (rest >= 0)
    count_.Start(rest, lines.restFrom, [this, answer, shown, was, counted](std::size_t more) {
      frame_->CallAfter([this, answer, shown, was, counted, more] {
        if (answer == shownAnswers_ && counted) counted(was, MoreLinesNote(shown, shown + more));
      });
    });
  return was;
}

void Runner::SaveOutput() {
  // A user must never believe a failed save worked: every failure is told.
  const auto tell = [this](const wxString& why) {
    wxMessageBox(wxString::Format(_("The output was not saved: %s."), why), _("Save output"), wxOK | wxICON_ERROR,
                 frame_);
  };
  const auto reason = [](int error) { return wxString::FromUTF8(std::strerror(error)); };

  const int in = OpenRegularFile(kOutputFile);
  if (in < 0) {
    const int error = errno;
    return tell(wxString::Format(_("cannot read %s (%s)"), kOutputFile,
                                 error == EINVAL ? _("not a regular file") : reason(error)));
  }
  const wxFile source(in);  // closes it when the save ends
  // The saved copy is a regular file of its own: never written through a
  // link into another file, never into a pipe or a device.
  const wxString refused = RefusedTarget(kSavedOutputFile);
  if (!refused.empty()) return tell(refused);

  // A new file beside it, renamed over it once complete: a stopped or failed
  // save leaves output.txt as it was, and so does the program's end.
  std::string partName;
  const int out = CreateFileBeside(kSavedOutputFile, partName);
  if (out < 0) return tell(wxString::Format(_("cannot write %s (%s)"), kSavedOutputFile, reason(errno)));
  const RemovedIfEnded removedIfEnded(host_.Ending(), partName);

  std::atomic<bool> stop{false}, done{false};
  int copyError = 0;
  bool readFailed = false;
  std::thread copier([&] {
    // The kernel copies file to file; where it cannot, blocks pass through here.
    constexpr std::size_t kPiece = 8 << 20;
    ssize_t sent = 0;
    while (!stop && ((sent = sendfile(out, in, nullptr, kPiece)) > 0 || (sent < 0 && errno == EINTR))) {
    }
    if (sent < 0 && (errno == EINVAL || errno == ENOSYS)) {
      std::vector<char> block(1 << 20);
      while (!stop && (sent = read(in, block.data(), block.size())) > 0)
        if (write(out, block.data(), sent) != sent) {
          sent = -2;
          break;
        }
    }
    if (sent < 0) {
      // A failing source shows when read alone; otherwise the target failed.
      copyError = errno;
      char probe;
      readFailed = sent != -2 && pread(in, &probe, 1, 0) < 0;
    }
    if (close(out) != 0 && copyError == 0) copyError = errno;
    done = true;
  });
  const bool stopped = WaitWithProgress(
      frame_, wxString::Format(_("Saving %s"), kSavedOutputFile), [&] { return done.load(); }, [&] { stop = true; });
  copier.join();
  if (stopped || copyError != 0) {
    unlink(partName.c_str());
    if (!stopped)
      tell(wxString::Format(readFailed ? _("cannot read %s (%s)") : _("cannot write %s (%s)"),
                            readFailed ? kOutputFile : kSavedOutputFile, reason(copyError)));
    return;
  }
  if (rename(partName.c_str(), kSavedOutputFile) != 0) {
    const int error = errno;
    unlink(partName.c_str());
    tell(wxString::Format(_("cannot write %s (%s)"), kSavedOutputFile, reason(error)));
  }
}

void Runner::ShowLastCommand() {
  if (cli_.length() < 2) cli_ = "[nothing]";
  wxMessageBox(_("Last GAMMU command line:") + "\n\n" + FitForBox(cli_), _("Gammu command line"),
               wxOK | wxICON_INFORMATION, frame_);
}

}  // namespace quorvel
