// The phone-data window's figures, each beside its limit in one run:
// reading 20,000 messages from the tool's SMS backup and showing them in
// the window's list, against reading the same file and splitting it into
// lines; one keystroke of filtering at 20,000 rows, shown; the memory the
// messages and their table take per 10,000; the longest the window's event
// loop stands still while the Phone data window reads 20,000 messages
// through its runner (a stand-in tool hands over the file), against 50 ms.
// Run under a display (bench/run.sh uses xvfb-run).
#include <malloc.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#if __has_include("app/main_window.h")
#include "measure.h"
#include "app/main_window.h"
#endif
#include "phonedata/data_model.h"
#include "phonedata/data_window.h"
#include "runner/runner.h"
#include "runner/session.h"
#include "core/phonedata/sms_backup.h"
#include "core/phonedata/tables.h"

namespace {

constexpr std::size_t kMessages = 20000;

std::string Hex(std::u16string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char16_t c : text)
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 15];
  return out;
}

// An SMS backup as the tool writes it: every tenth message Cyrillic, every
// fiftieth of two linked parts, numbers spread over 500 conversations.
std::string MakeBackup() {
  const std::u16string latin = u"Meeting moved to 3 pm, see you there! Bring the slides and the notes from last week.";
  const std::u16string cyrillic = u"Привет, как дела? Встретимся завтра у метро в семь часов вечера.";
  std::string out = "; This file format was designed for Gammu and is compatible with Gammu+\n\n";
  std::size_t section = 0;
  for (std::size_t i = 0; i < kMessages; ++i) {
    const std::string number = "+420" + std::to_string(600000000 + i % 500);
    const std::u16string& text = i % 10 == 0 ? cyrillic : latin;
    const int parts = i % 50 == 0 ? 2 : 1;
    for (int part = 1; part <= parts; ++part) {
      char name[32];
      std::snprintf(name, sizeof name, "[SMSBackup%03zu]\n", section++);
      out += name;
      out += "DateTime = 2026" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "14T0545" +
             std::to_string(10 + i % 50) + "Z\n";
      out += "State = Read\nNumber = \"" + number + "\"\n";
      if (parts > 1) {
        char udh[32];
        std::snprintf(udh, sizeof udh, "UDH = 050003%02X02%02X\n", static_cast<unsigned>(i / 50 % 256),
                      static_cast<unsigned>(part));
        out += udh;
      }
      out += "Text00 = " + Hex(text) + "\n";
      out += std::string("Coding = ") + (i % 10 == 0 ? "Unicode_No_Compression" : "Default_No_Compression") + "\n";
      out += "Folder = " + std::to_string(1 + i % 4) + "\n\n";
    }
  }
  return out;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The main window as far as the Phone data window needs one.
class BenchMain : public wxFrame
#if __has_include("app/main_window.h")
    ,
                  public quorvel::MainWindow
#endif
{
 public:
  BenchMain() : wxFrame(nullptr, wxID_ANY, "main"), session_(this), runner_(this, session_, host_) {
    CreateStatusBar();
  }
#if __has_include("app/main_window.h")
  wxWindow* Window() override { return this; }
  quorvel::FileChooser& Files() override { return session_.Files(); }
  void ReplyTo(const wxString&) override {}
  const std::vector<quorvel::phonedata::Contact>* PhoneContacts() override { return nullptr; }
#endif
  quorvel::Runner& GetRunner() { return runner_; }

 private:
  quorvel::ToolHost host_;
  quorvel::Session session_;
  quorvel::Runner runner_;
};

// A stand-in for the tool that answers the three reads of the Phone data
// window at once: the folders, the SMS backup (a copy of `messages`) and an
// empty backup of the rest.
std::string MakeTool(const std::string& messages) {
  const std::string folder = "/tmp/quorvel-phonedata-bench-tool";
  mkdir(folder.c_str(), 0755);
  std::ofstream(folder + "/gammu", std::ios::trunc)
      << "#!/bin/sh\ncase \"$2\" in\n"
         "--getsmsfolders) printf '1. \"Inbox\", SIM memory, Inbox folder\\n2. \"Outbox\", SIM memory, Outbox "
         "folder\\n3. \"Inbox\", phone memory, Inbox folder\\n4. \"Outbox\", phone memory, Outbox folder\\n' ;;\n"
         "--backupsms) cp '"
      << messages
      << "' \"$3\" ;;\n"
         "--backup) printf '[Backup]\\nFormat = 1.05\\n' > \"$3\" ;;\n"
         "esac\n";
  chmod((folder + "/gammu").c_str(), 0755);
  return folder;
}

// The longest time between two runs of the event loop (a 5 ms timer) while
// the Phone data window reads the phone, up to the first run after the
// read; and the read's whole time.
// The time the window's thread itself ran (its CPU time), which the other
// work on a loaded machine does not stretch.
double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Pause {
  double longest = 0;     // wall clock
  double longestCpu = 0;  // the window thread's own time between the same ticks, the longest of them
  double read = 0;
};

Pause LongestPause(quorvel::DataWindow* window) {
  wxTimer timer;
  Clock::time_point last = Clock::now();
  double lastCpu = ThreadMs();
  double longest = 0, longestCpu = 0;
  int ticks = 0;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const Clock::time_point now = Clock::now();
    const double cpu = ThreadMs();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
    longestCpu = std::max(longestCpu, cpu - lastCpu);
    last = now;
    lastCpu = cpu;
    ++ticks;
  });
  timer.Start(5);
  while (ticks < 3) wxYield();
  longest = 0;
  longestCpu = 0;
  const Clock::time_point start = Clock::now();
  last = start;
  lastCpu = ThreadMs();
  if (!window->ReadPhone()) std::fprintf(stderr, "the read failed\n");
  const double read = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const int after = ticks;
  while (ticks == after) wxYield();
  timer.Stop();
  return {longest, longestCpu, read};
}

}  // namespace

int main(int argc, char** argv) {
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "no display: run under xvfb-run (bench/run.sh)\n");
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStderr);
  const std::string path = "/tmp/quorvel-phonedata-bench";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << MakeBackup();
  }

  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 600));
  auto* list = new wxDataViewCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDV_MULTIPLE);
  auto* model = new quorvel::TableModel;
  list->AssociateModel(model);
  model->DecRef();
  for (unsigned c = 0; c < 6; ++c) list->AppendTextColumn("column", c, wxDATAVIEW_CELL_INERT, 140);
  frame->Show();
  frame->Update();

  std::vector<double> ours, lines, keystrokes, parse, build, firstSort, againSort;
  std::size_t shown = 0, found = 0;
  for (int round = 0; round < 7; ++round) {
    lines.push_back(Time([&] {
      const std::string bytes = ReadWhole(path);
      std::vector<std::string_view> split;
      std::size_t at = 0;
      while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        split.emplace_back(bytes.data() + at, end - at);
        at = end + 1;
      }
      shown = split.size();
    }));
    std::vector<quorvel::phonedata::Message> messages;
    std::optional<quorvel::phonedata::Table> table;
    ours.push_back(Time([&] {
      parse.push_back(Time([&] { messages = quorvel::phonedata::ReadSmsBackupFile(path); }));
      build.push_back(Time([&] { table.emplace(quorvel::phonedata::MessagesTable(messages)); }));
      model->Show(&*table, table->AllRows());
      frame->Update();
    }));
    // One key typed: "meet" becomes "meeti"; the list shows the rows found.
    keystrokes.push_back(Time([&] {
      const auto rows = table->Filter("meeti");
      found = rows.size();
      model->Show(&*table, rows);
      frame->Update();
    }));
    // Sorting by the text, in the language's order: the first sort by a
    // column makes its collation keys, later ones reuse them.
    firstSort.push_back(Time([&] { (void)table->Sorted(table->AllRows(), 4); }));
    againSort.push_back(Time([&] { (void)table->Sorted(table->AllRows(), 4, false); }));
    model->Show(nullptr, {});
    frame->Update();
  }

  // Memory: what the messages and their table add to the heap.
  malloc_trim(0);
  const std::size_t before = mallinfo2().uordblks;
  std::size_t count = 0;
  {
    auto messages = quorvel::phonedata::ReadSmsBackupFile(path);
    const auto table = quorvel::phonedata::MessagesTable(messages);
    count = messages.size();
    const double perTenThousand =
        static_cast<double>(mallinfo2().uordblks - before) / (1 << 20) * 10000.0 / static_cast<double>(count);
    const double load = Median(ours), split = Median(lines), key = Median(keystrokes);
    std::printf("| figure | ours | reference | ratio | target |\n|---|---|---|---|---|\n");
    std::printf(
        "| load and show %zu messages (%zu lines) | %.1f ms | %.1f ms (read and split into lines) | %.2f | <= 5 |\n",
        count, shown, load, split, load / split);
    std::printf("| of which: parsing %.1f ms, the table %.1f ms, the list %.1f ms | | | | |\n", Median(parse),
                Median(build), load - Median(parse) - Median(build));
    std::printf("| one filter keystroke at %zu rows (%zu found), shown | %.1f ms | 50 ms | %.2f | < 1 |\n", count,
                found, key, key / 50.0);
    std::printf(
        "| sort %zu rows by their text (collation keys made), again the other way | %.1f ms, %.1f ms | 50 ms | "
        "%.2f | < 1 |\n",
        count, Median(firstSort), Median(againSort), Median(firstSort) / 50.0);
    std::printf("| memory per 10,000 messages (messages and table) | %.1f MiB | 30 MiB | %.2f | < 1 |\n",
                perTenThousand, perTenThousand / 30.0);
  }
  // The Phone data window reading 20,000 messages through its runner.
  {
    const std::string tool = MakeTool(path);
    const char* oldPath = std::getenv("PATH");
    setenv("PATH", (tool + ":" + (oldPath ? oldPath : "/usr/bin:/bin")).c_str(), 1);
    auto* main = new BenchMain;
    main->Show();
    quorvel::DataWindow* window = quorvel::DataWindow::Open(main, main->GetRunner());
    window->Update();
    std::vector<double> pauses, cpuPauses, reads;
    for (int round = 0; round < 5; ++round) {
      const Pause pause = LongestPause(window);
      pauses.push_back(pause.longest);
      cpuPauses.push_back(pause.longestCpu);
      reads.push_back(pause.read);
    }
    std::printf(
        "| longest pause of the event loop while Phone data reads %zu messages (the read: %.1f ms) | %.1f ms "
        "| 50 ms | %.2f | < 1 |\n",
        window->ShownItems().size(), Median(reads), Median(pauses), Median(pauses) / 50.0);
    std::printf(
        "| the same, the window thread's own time (CPU) between two ticks, the longest | %.1f ms | 50 ms | %.2f | < 1 "
        "|\n",
        Median(cpuPauses), Median(cpuPauses) / 50.0);
    window->Destroy();
    main->Destroy();
    setenv("PATH", oldPath ? oldPath : "/usr/bin:/bin", 1);
  }
  std::remove(path.c_str());
  frame->Destroy();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
