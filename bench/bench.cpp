// Each figure of the program measured side by side with its physical limit
// in one run, printed as a table: figure, ours, reference, ratio, target.
// Run under a display (bench/run.sh uses xvfb-run); `quorvel_bench startup`
// prints only the start-up rows, `quorvel_bench roundtrip` only the round trip.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include "measure.h"
#include "app/frame.h"
#include "core/engine/output_lines.h"
#include "ready.h"

extern char** environ;

namespace {

// The time the calling thread itself ran (its CPU time): what the window's
// thread does, which other work on a loaded machine does not stretch.
double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs a program in `cwd` and waits; returns the wall time in ms and the
// child's peak resident memory in KiB. With `readyMs`, the child reports the
// moment it was ready on its standard output (ReportReadyAndExit), and
// `readyMs` gets the time from starting it to that moment.
double RunChild(const std::vector<std::string>& args, const std::string& cwd, long* peakKiB = nullptr,
                double* readyMs = nullptr) {
  int report[2] = {-1, -1};
  if (readyMs && pipe(report) != 0) return -1;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(readyMs ? report[1] : null, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  std::string said;
  if (readyMs) {
    close(report[1]);
    char buffer[64];
    ssize_t n;
    while ((n = read(report[0], buffer, sizeof buffer)) > 0) said.append(buffer, n);
    close(report[0]);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (peakKiB) *peakKiB = usage.ru_maxrss;
  if (readyMs) {
    const Clock::time_point ready{std::chrono::nanoseconds(std::atoll(said.c_str()))};
    *readyMs = said.empty() ? -1 : Ms(ready - start);
  }
  return Ms(Clock::now() - start);
}

// The cheapest way to run a shell line from a large process and wait for
// it: posix_spawn, which does not copy the address space as fork does.
void SpawnAndWait(const std::string& line) {
  const char* const argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0)
    waitpid(pid, nullptr, 0);
}

long PeakKiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Row {
  std::string figure;
  double ours;
  double reference;
  std::string unit;
  double ratio;
  std::string target;
  bool met;
};

void Print(const std::vector<Row>& rows) {
  std::printf("| figure | ours | reference | ratio | target | met |\n|---|---|---|---|---|---|\n");
  for (const Row& r : rows)
    std::printf("| %s | %.2f %s | %.2f %s | %.3f | %s | %s |\n", r.figure.c_str(), r.ours, r.unit.c_str(), r.reference,
                r.unit.c_str(), r.ratio, r.target.c_str(), r.met ? "yes" : "no");
}

void WriteLines(const std::string& path, std::size_t lines, std::size_t width) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string line(width, 'x');
  line += '\n';
  for (std::size_t i = 0; i < lines; ++i) out << line;
}

// The program's start-up, ending at its first idle moment.
class StartupOnceApp : public wxApp {
 public:
  bool OnInit() override {
    if (!quorvel::StartUp(host_)) return false;
    Bind(wxEVT_IDLE, [](wxIdleEvent&) { ReportReadyAndExit(); });
    return true;
  }

 private:
  quorvel::ToolHost host_;
};

// Save output in a process of its own, so that its memory peak is its own.
int SaveOutputOnce() {
  quorvel::Session session(nullptr);
  quorvel::ToolHost host;
  quorvel::Runner runner(nullptr, session, host);
  const long before = PeakKiB();
  const double ms = Time([&] { runner.SaveOutput(); });
  std::printf("%.3f %ld\n", ms, PeakKiB() - before);
  return 0;
}

std::vector<Row> Measure(const std::string& self, const std::string& dir, const std::string& only) {
  std::vector<Row> rows;
  const std::string work = dir + "/work";
  std::filesystem::create_directories(work);

  // Start-up and memory: whole processes, interleaved.
  std::vector<double> ours, reference;
  std::vector<double> oursMem, referenceMem;
  for (int i = 0; i < (only == "roundtrip" ? 0 : 20); ++i) {
    long peak = 0;
    double ready = 0;
    RunChild({self, "startup-once"}, work, &peak, &ready);
    ours.push_back(ready);
    oursMem.push_back(peak);
    RunChild({MINIMAL_BIN}, work, &peak, &ready);
    reference.push_back(ready);
    referenceMem.push_back(peak);
  }
  double o = 0, r = 0;
  if (!ours.empty()) {
    o = Median(ours), r = Median(reference);
    rows.push_back({"start-up to ready, probe included", o, r, "ms", o / r, "<= 1.15", o / r <= 1.15});
    o = Median(oursMem) / 1024, r = Median(referenceMem) / 1024;
    rows.push_back({"peak memory after start-up", o, r, "MiB", o / r, "<= 1.25", o / r <= 1.25});
  }
  if (only == "startup") return rows;

  // In-process figures on a real main window.
  if (chdir(work.c_str()) != 0) return rows;
  static quorvel::ToolHost host;
  quorvel::MainFrame* frame = quorvel::StartUp(host);
  if (!frame) return rows;
  auto* identify = dynamic_cast<wxButton*>(wxWindow::FindWindowByName("button", frame));
  const std::string line = "gammu nothing --identify > gammu.tmp";
  // The reference shows the same answer in a plain multi-line field of the
  // pane's size, in a window of its own beside the main window.
  auto* shown = new wxFrame(nullptr, wxID_ANY, "reference", wxPoint(660, 10), wxSize(640, 441));
  auto* plain = new wxTextCtrl(shown, wxID_ANY, "", wxPoint(0, 276), wxSize(633, 100), wxTE_MULTILINE | wxTE_READONLY);
  shown->Show();
  ours.clear();
  reference.clear();
  // Each side starts with nothing left to draw or handle from the other:
  // a paint the toolkit put off to its next frame would otherwise fall to
  // whichever side runs the event loop next.
  const auto settle = [] {
    wxMilliSleep(20);
    wxYield();
  };
  std::vector<double> oursCpu, referenceCpu;
  for (int i = 0; i < 60; ++i) {
    settle();
    double cpu = ThreadMs();
    ours.push_back(Time([&] {
      wxCommandEvent click(wxEVT_BUTTON, identify->GetId());
      click.SetEventObject(identify);
      identify->GetEventHandler()->ProcessEvent(click);
      // Shown means on the screen: what changed is drawn now rather than
      // with the next frame, and the X server has done it.
      frame->Update();
    }));
    oursCpu.push_back(ThreadMs() - cpu);
    settle();
    cpu = ThreadMs();
    reference.push_back(Time([&] {
      SpawnAndWait(line);
      std::ifstream in("gammu.tmp", std::ios::binary);
      std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      plain->ChangeValue(wxString::FromUTF8(all));
      shown->Update();
    }));
    referenceCpu.push_back(ThreadMs() - cpu);
  }
  o = Median(ours), r = Median(reference);
  rows.push_back({"command round trip, click to output shown", o, r, "ms", o / r, "<= 1.4", o / r <= 1.4});
  o = Median(oursCpu), r = Median(referenceCpu);
  rows.push_back({"the same, the window thread's own time (CPU)", o, r, "ms", o / r, "", true});
  shown->Destroy();
  if (only == "roundtrip") {
    delete frame;
    return rows;
  }

  quorvel::Runner& runner = frame->GetRunner();
  wxTextCtrl* pane = frame->OutputText();
  WriteLines("gammu.tmp", 100, 1022);
  runner.GammuShowOutput();
  const wxString text = pane->GetValue();
  ours.clear();
  reference.clear();
  // Each side starts from an empty pane, as after another command.
  for (int i = 0; i < 10; ++i) {
    pane->Clear();
    ours.push_back(Time([&] { runner.GammuShowOutput(); }));
    pane->Clear();
    reference.push_back(Time([&] { pane->SetValue(text); }));
  }
  o = Median(ours), r = Median(reference);
  rows.push_back({"pane fill, 100 pieces of 1022 characters", o, r, "ms", o / r, "<= 1.5", o / r <= 1.5});

  // Both files show the same 100 lines; only what lies beyond differs.
  WriteLines("small.tmp", 1024 / 10, 9);      // 1 KiB
  WriteLines("big.tmp", (1u << 30) / 10, 9);  // 1 GiB
  ours.clear();
  reference.clear();
  for (int i = 0; i < 30; ++i) {
    std::filesystem::rename("big.tmp", "gammu.tmp");
    ours.push_back(Time([&] { runner.GammuShowOutput(); }));
    std::filesystem::rename("gammu.tmp", "big.tmp");
    std::filesystem::rename("small.tmp", "gammu.tmp");
    reference.push_back(Time([&] { runner.GammuShowOutput(); }));
    std::filesystem::rename("gammu.tmp", "small.tmp");
  }
  o = Median(ours), r = Median(reference);
  rows.push_back({"pane fill, 1 GiB gammu.tmp against 1 KiB", o, r, "ms", o / r, "<= 1.1", o / r <= 1.1});

  // Save output of 1 GiB in its own process against cp; throughput ratio.
  std::filesystem::rename("big.tmp", "gammu.tmp");
  ours.clear();
  reference.clear();
  double growth = 0;
  // Each copy starts with no target file and nothing left to write back
  // from the one before, and the two sides take turns going first, so that
  // neither pays for the other's writing.
  const auto fresh = [] {
    std::filesystem::remove("copy.txt");
    std::filesystem::remove("output.txt");
    sync();
  };
  const auto copy = [&] {
    fresh();
    reference.push_back(RunChild({"cp", "gammu.tmp", "copy.txt"}, work));
  };
  const auto save = [&] {
    fresh();
    const std::string report = work + "/save-report.txt";
    const std::string cmd = "'" + self + "' save-output > '" + report + "'";
    if (std::system(cmd.c_str()) != 0) return false;
    std::ifstream in(report);
    double ms = 0, kib = 0;
    in >> ms >> kib;
    ours.push_back(ms);
    growth = std::max(growth, kib / 1024);
    return true;
  };
  for (int i = 0; i < 4; ++i) {
    if (i % 2 == 0) copy();
    if (!save()) break;
    if (i % 2 == 1) copy();
  }
  if (!ours.empty()) {
    o = Median(ours), r = Median(reference);
    rows.push_back({"Save output of 1 GiB (time; ratio is throughput)", o, r, "ms", r / o, ">= 0.8", r / o >= 0.8});
    rows.push_back({"Save output of 1 GiB, memory growth", growth, 8, "MiB", growth / 8, "< 8 MiB", growth < 8});
  }
  std::filesystem::remove("gammu.tmp");
  std::filesystem::remove("copy.txt");
  std::filesystem::remove("output.txt");

  // One simulator call against /bin/true through the same shell.
  ours.clear();
  reference.clear();
  for (int i = 0; i < 50; ++i) {
    ours.push_back(RunChild({"/bin/sh", "-c", "gammu nothing --getalarm > gammu.tmp"}, work));
    reference.push_back(RunChild({"/bin/sh", "-c", "/bin/true > gammu.tmp"}, work));
  }
  o = Median(ours), r = Median(reference);
  rows.push_back({"one simulator call (state included), beyond /bin/true", o, r, "ms", o / r, "ours - reference < 5 ms",
                  o - r < 5});
  delete frame;
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const char* path = std::getenv("PATH");
  setenv("PATH", (std::string(PHONESIM_DIR) + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  if (mode == "startup-once") {
    wxApp::SetInstance(new StartupOnceApp);
    return wxEntry(argc, argv);
  }
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "no display: run under xvfb-run (bench/run.sh)\n");
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStderr);
  int result = 0;
  if (mode == "save-output") {
    result = SaveOutputOnce();
  } else {
    char tmpl[] = "/tmp/quorvel-benchXXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string self = std::filesystem::canonical("/proc/self/exe");
    setenv("PHONESIM_STATE", (std::string(tmpl) + "/phone").c_str(), 1);
    Print(Measure(self, tmpl, mode));
    std::filesystem::remove_all(tmpl);
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
