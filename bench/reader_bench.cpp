// The phone-data readers on crafted files of 1, 4 and 16 MB: time and peak
// memory of each read, so that a step that grows faster than the file shows
// as a ratio that grows too. Three shapes: one contact of very many entries
// (a lookup per entry over the whole section makes it quadratic), one
// section after another with one entry each (memory per section), and an
// SMS backup as the tool writes it. Each read runs in a child process of its
// own, so that its peak memory is its own. Needs no display.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/phonedata/backup.h"
#include "core/phonedata/sms_backup.h"

namespace {

using Clock = std::chrono::steady_clock;

// One contact whose entries go on until the file has `size` bytes.
std::string OneLongContact(std::size_t size) {
  std::string out = "[Backup]\nFormat = 1.05\n\n[PhonePBK001]\nLocation = 1\n";
  out.reserve(size + 128);
  char line[96];
  for (int i = 0; out.size() < size; ++i) {
    const int index = i % 10000;
    std::snprintf(line, sizeof line, "Entry%02dType = NumberMobile\nEntry%02dText = \"+420%09d\"\n", index, index, i);
    out += line;
  }
  return out;
}

// Contacts of one entry each until the file has `size` bytes.
std::string ManySections(std::size_t size) {
  std::string out = "[Backup]\nFormat = 1.05\n\n";
  out.reserve(size + 128);
  char line[96];
  for (int i = 0; out.size() < size; ++i) {
    std::snprintf(line, sizeof line, "[PhonePBK%07d]\nEntry00Type = Name\nEntry00Text = \"N%d\"\n", i, i);
    out += line;
  }
  return out;
}

// Messages as the tool writes them until the file has `size` bytes.
std::string SmsBackup(std::size_t size) {
  std::string out = "; This file format was designed for Gammu and is compatible with Gammu+\n\n";
  out.reserve(size + 512);
  char line[512];
  for (int i = 0; out.size() < size; ++i) {
    std::snprintf(line, sizeof line,
                  "[SMSBackup%03d]\nSMSC = \"+420603052000\"\nState = Read\nNumber = \"+420%09d\"\n"
                  "DateTime = 20261214T0545%02dZ\nFolder = %d\nCoding = Default_No_Compression\n"
                  "Text00 = 004D0065006500740069006E00670020006D006F00760065006400200074006F00200033002000700"
                  "06D002C002000730065006500200079006F0075002000740068006500720065\n\n",
                  i, 600000000 + i % 500, 10 + i % 50, 1 + i % 4);
    out += line;
  }
  return out;
}

struct Figure {
  double ms = 0;
  double peakMiB = 0;  // what the read added to the child's peak memory
  std::size_t items = 0;
};

// Makes the input and reads it in a child; the median of `rounds` runs.
Figure Measure(const std::function<std::string(std::size_t)>& make, std::size_t size,
               const std::function<std::size_t(const std::string&)>& parse, int rounds) {
  std::vector<Figure> runs;
  for (int round = 0; round < rounds; ++round) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
      close(ends[0]);
      const std::string bytes = make(size);
      rusage before{}, after{};
      getrusage(RUSAGE_SELF, &before);
      const auto start = Clock::now();
      Figure f;
      f.items = parse(bytes);
      f.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      getrusage(RUSAGE_SELF, &after);
      f.peakMiB = static_cast<double>(after.ru_maxrss - before.ru_maxrss) / 1024.0;
      if (write(ends[1], &f, sizeof f) != sizeof f) _exit(1);
      _exit(0);
    }
    close(ends[1]);
    Figure f;
    const bool got = read(ends[0], &f, sizeof f) == sizeof f;
    close(ends[0]);
    waitpid(child, nullptr, 0);
    if (got) runs.push_back(f);
  }
  if (runs.empty()) return {};
  std::sort(runs.begin(), runs.end(), [](const Figure& a, const Figure& b) { return a.ms < b.ms; });
  return runs[runs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  struct Shape {
    const char* name;
    std::function<std::string(std::size_t)> make;
    std::function<std::size_t(const std::string&)> read;
  };
  const std::vector<Shape> shapes = {
      {"one contact, many entries", OneLongContact,
       [](const std::string& b) { return quorvel::phonedata::ReadBackup(b).contacts.front().numbers.size(); }},
      {"one-entry contacts", ManySections,
       [](const std::string& b) { return quorvel::phonedata::ReadBackup(b).contacts.size(); }},
      {"SMS backup", SmsBackup, [](const std::string& b) { return quorvel::phonedata::ReadSmsBackup(b).size(); }},
  };
  std::printf("| input | size | items | time | time / MB | peak memory added | memory / file |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Shape& shape : shapes) {
    double firstPerMB = 0;
    for (std::size_t mb : {1, 4, 16}) {
      const Figure f = Measure(shape.make, mb << 20, shape.read, rounds);
      const double perMB = f.ms / static_cast<double>(mb);
      if (mb == 1) firstPerMB = perMB;
      std::printf("| %s | %zu MB | %zu | %.1f ms | %.1f ms (%.2f of 1 MB's) | %.1f MiB | %.2f |\n", shape.name, mb,
                  f.items, f.ms, perMB, firstPerMB > 0 ? perMB / firstPerMB : 0.0, f.peakMiB,
                  f.peakMiB / static_cast<double>(mb));
    }
  }
  return 0;
}
