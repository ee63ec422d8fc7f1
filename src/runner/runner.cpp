#include "runner/runner.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "runner/output_lines.h"
#include "runner/shell.h"

namespace quorvel {

VariantSteps StepsOf(Variant variant) {
  // remove, clear, CLI, status, prefix, redirect
  switch (variant) {
    case Variant::A: return {false, true, true, true, kPrefixThreeBlanks, false};
    case Variant::B: return {false, true, true, true, kPrefixTwoBlanks, false};
    case Variant::C: return {false, true, true, true, "", false};
    case Variant::D: return {true, true, true, true, "", false};
    case Variant::E: return {false, false, true, true, kPrefixThreeBlanks, false};
    // F is written as the shell command "del gammu.tmp"; Linux has no del, and
    // what is meant is the removal, so F removes the file like D and G.
    case Variant::F: return {true, false, true, true, kPrefixThreeBlanks, false};
    case Variant::G: return {true, false, true, true, kPrefixThreeBlanks, false};
    case Variant::H: return {false, true, false, true, kPrefixThreeBlanks, true};
    case Variant::I: return {false, false, false, false, "", false};
  }
  return {};
}

Runner::Runner(wxFrame* frame) : frame_(frame), os_(OsFactsFrom("Linux")), files_(frame) {}

bool Runner::Run(Variant variant, const wxString& run, const wxString& shown,
                 const std::function<bool()>& confirm, const std::string& input) {
  const VariantSteps steps = StepsOf(variant);
  if (steps.removeOutput) RemoveFile(kOutputFile);
  if (steps.clearPane && pane_) pane_->Clear();
  if (confirm && !confirm()) return false;
  if (steps.recordCli) cli_ = shown;
  const wxString status = steps.prefix + shown;
  if (steps.putStatus) SetStatus(status);
  // What the pane shows afterwards must be this command's answer: the shell
  // creates the file afresh, and a file planted there (a link, a pipe) goes.
  RemoveFile(kOutputFile);
  const ShellEnd end = ShellCall(steps.addRedirect ? run + " > " + kOutputFile : run, shown, frame_, input);
  if (end.startError != 0 || !end.shellError.empty()) {
    if (pane_) pane_->Clear();
    if (steps.putStatus) SetStatus(status + " (not run)");
    const wxString reason = end.startError != 0 ? wxString::FromUTF8(std::strerror(end.startError))
                                                : DecodeToolText(end.shellError);
    wxMessageBox((end.startError != 0 ? "The command could not be started: " : "The command could not be run: ") +
                     reason + ".",
                 "Command not run", wxOK | wxICON_ERROR, frame_);
    return false;
  }
  if (steps.putStatus && end.stopped) SetStatus(status + " (stopped)");
  if (steps.putStatus && end.signal != 0)
    SetStatus(status + " (ended by signal " + SignalName(end.signal) + ")");
  GammuShowOutput();
  return true;
}

void Runner::SetStatus(const wxString& text) {
  if (frame_) frame_->SetStatusText(text, 0);
}

void Runner::GammuShowOutput() {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(kOutputFile, "rb"), std::fclose);
  if (!in) {
    if (pane_) pane_->Clear();
    wxMessageDialog(nullptr, "Error in reading gammu's output: gammu.tmp not found!", "Error",
                    wxOK | wxICON_NONE | wxCENTRE | wxDIALOG_NO_PARENT)
        .ShowModal();
    return;
  }
  // One update replaces whatever the pane held.
  const wxString text = ComposePaneText(ReadShownLines(in.get()), os_);
  if (pane_) pane_->ChangeValue(text);
}

void Runner::SaveOutput() {
  // A user must never believe a failed save worked: every failure is told.
  const auto fail = [this](const char* doing, const char* file) {
    const int error = errno;
    wxMessageBox(wxString::Format("The output was not saved: cannot %s %s (%s).", doing, file,
                                  wxString::FromUTF8(std::strerror(error))),
                 "Save output", wxOK | wxICON_ERROR, frame_);
  };
  const int in = open(kOutputFile, O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail("read", kOutputFile);
  const int out = open(kSavedOutputFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    fail("write", kSavedOutputFile);
    close(in);
    return;
  }
  // The kernel copies file to file; where it cannot, blocks pass through here.
  bool failed = false;
  ssize_t sent;
  while ((sent = sendfile(out, in, nullptr, 1 << 30)) > 0 || (sent < 0 && errno == EINTR)) {
  }
  if (sent < 0 && (errno == EINVAL || errno == ENOSYS)) {
    std::vector<char> block(1 << 20);
    while ((sent = read(in, block.data(), block.size())) > 0)
      if (write(out, block.data(), sent) != sent) {
        sent = -2;
        break;
      }
  }
  if (sent < 0) {
    // A failing source shows when read alone; otherwise the target failed.
    const int error = errno;
    char probe;
    const bool readable = sent == -2 || pread(in, &probe, 1, 0) >= 0;
    errno = error;
    fail(readable ? "write" : "read", readable ? kSavedOutputFile : kOutputFile);
    failed = true;
  }
  close(in);
  if (close(out) != 0 && !failed) fail("write", kSavedOutputFile);
}

void Runner::ShowLastCommand() {
  if (cli_.length() < 2) cli_ = "[nothing]";
  wxMessageBox("Last GAMMU command line:\n\n" + cli_, "Gammu command line",
               wxOK | wxICON_INFORMATION, frame_);
}

}  // namespace quorvel
