#include "core/smsd/daemon.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/engine/quote.h"
#include "core/engine/translated.h"
#include "core/sms/sms_count.h"

namespace quorvel::smsd {

namespace {

std::string Quoted(const std::string& path) { return QuotePath(wxString::FromUTF8(path)).utf8_string(); }

std::string ErrorLog(const DaemonFiles& files) { return files.log + ".stderr"; }

// A process that has ended but not been waited for by its parent counts as
// gone: a detached daemon's parent is whatever adopted it, which may never
// wait for it.
bool Alive(pid_t pid) {
  if (pid <= 0 || (kill(pid, 0) != 0 && errno != EPERM)) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all;
  if (!std::getline(stat, all)) return true;
  const auto close = all.rfind(')');
  return close == std::string::npos || close + 2 >= all.size() || (all[close + 2] != 'Z' && all[close + 2] != 'X');
}

// Whether `pid` is a gammu-smsd: a pid file left behind may name a number
// that another program has since been given.
bool IsDaemon(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  return Alive(pid) && std::getline(comm, name) && name == "gammu-smsd";
}

pid_t ReadPid(const std::string& path) {
  std::ifstream in(path);
  long pid = -1;
  if (!(in >> pid) || pid <= 0) return -1;
  return static_cast<pid_t>(pid);
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

Daemon::Daemon(ToolHost& host, DaemonFiles files) : host_(host), files_(std::move(files)) {}

Daemon::~Daemon() {
  if (!detached_) Stop();
}

bool Daemon::Adopt() {
  if (Running()) return true;
  const pid_t pid = ReadPid(files_.pid);
  if (pid <= 0 || !IsDaemon(pid)) return false;
  detached_ = true;
  pid_ = pid;
  suspended_ = false;
  endNote_.clear();
  return true;
}

void Daemon::Ended(const std::string& note) {
  process_.reset();
  detached_ = false;
  pid_ = -1;
  suspended_ = false;
  endNote_ = note;
}

std::string Daemon::Start(bool detached) {
  if (Running()) return {};
  endNote_.clear();
  suspended_ = false;
  detached_ = false;
  pid_ = -1;
  // A pid file left by a daemon that is gone would stop this one starting.
  if (const pid_t old = ReadPid(files_.pid); old > 0 && !Alive(old)) unlink(files_.pid.c_str());
  // What the daemon says before its log is open (a configuration it cannot
  // read) goes to a file beside the log, freshly for each start.
  const int fd = open(ErrorLog(files_).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  {
    std::ifstream log(files_.log, std::ios::binary | std::ios::ate);
    logStart_ = log ? static_cast<long long>(log.tellg()) : 0;
  }
  const std::string words = "gammu-smsd -c " + Quoted(files_.config) + " -p " + Quoted(files_.pid);
  const std::string errors = Quoted(ErrorLog(files_));
  if (detached) {
    // setsid forks and returns at once; the daemon goes on in a session of
    // its own, out of reach of whatever ends this program's process group
    // or terminal, and is found afterwards by its pid file. Whatever a
    // command leaves in its group is killed as the command ends, so the
    // line waits for the daemon's first word, said once it is in its own
    // session: its fork alone has not yet left the group.
    unlink(files_.pid.c_str());
    const std::string line = "[ \"$(setsid -f sh -c 'printf x; exec \"$@\" </dev/null >>\"$0\" 2>&1' " + errors + " " +
                             words + " 2>>" + errors + " </dev/null)\" = x ]";
    const ShellEnd end = RunToEnd(
        host_, line, {}, [](const ToolQuestion&) { return std::nullopt; }, true);
    if (end.exitStatus != 0)
      return TranslatedBytes(Translated("gammu-smsd could not be started on its own (exit status %s)"),
                             {std::to_string(end.exitStatus)});
    for (int waited = 0; waited < 10000; waited += 20) {
      if (const pid_t pid = ReadPid(files_.pid); pid > 0 && Alive(pid)) {
        detached_ = true;
        pid_ = pid;
        return {};
      }
      Pause(20);
    }
    // It ended before saying who it is: its log tells why.
    endNote_ = TranslatedBytes(Translated("ended before it was ready"));
    return {};
  }
  process_ = std::make_unique<ToolProcess>(host_, ToolProcess::Callbacks{});
  if (const int error = process_->Start(words + " >>" + errors + " 2>&1", {}, true); error != 0) {
    process_.reset();
    return std::string("gammu-smsd: ") + std::strerror(error);
  }
  return {};
}

void Daemon::Poll() {
  if (detached_) {
    // Not this program's child: how it ended is not known here.
    if (!Alive(pid_)) Ended(TranslatedBytes(Translated("ended")));
    return;
  }
  if (!process_) return;
  process_->Step();
  if (!process_->Ended()) return;
  const ShellEnd end = process_->Finish();
  if (end.signal) {
    Ended(TranslatedBytes(Translated("ended by SIG%s"), {SignalName(end.signal)}));
  } else if (end.exitStatus == 127) {
    Ended(TranslatedBytes(Translated("gammu-smsd is not installed")));
  } else {
    Ended(TranslatedBytes(Translated("ended with exit status %s"), {std::to_string(end.exitStatus)}));
  }
}

bool Daemon::Running() {
  Poll();
  return process_ != nullptr || detached_;
}

pid_t Daemon::Pid() {
  if (!Running()) return -1;
  if (detached_) return pid_;
  if (pid_ < 0) {
    const pid_t pid = ReadPid(files_.pid);
    if (pid > 0 && Alive(pid)) pid_ = pid;
  }
  return pid_;
}

bool Daemon::Up() {
  if (!Running() || Pid() <= 0) return false;
  std::ifstream log(files_.log, std::ios::binary);
  log.seekg(logStart_);
  std::string line;
  while (std::getline(log, line))
    if (line.find("Starting phone communication") != std::string::npos) return Running();
  return false;
}

bool Daemon::WaitStarted(int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (Up()) return true;
    if (!Running()) return false;
    Pause(20);
  }
  return false;
}

void Daemon::Stop() {
  if (!Running()) return;
  const pid_t pid = Pid();
  if (pid > 0) {
    // Resumed first: a suspended daemon still ends, but tidily only awake.
    if (suspended_) kill(pid, SIGUSR2);
    kill(pid, SIGTERM);
    for (int waited = 0; waited < 10000 && Running(); waited += 20) Pause(20);
    if (detached_ && Alive(pid)) kill(pid, SIGKILL);
  }
  if (process_) {
    process_->Stop();
    for (int waited = 0; waited < 5000 && Running(); waited += 20) Pause(20);
  }
  process_.reset();
  detached_ = false;
  pid_ = -1;
  suspended_ = false;
}

bool Daemon::Suspend(int ms) {
  if (suspended_ && Pid() > 0) return true;
  if (!AskToLetGo()) return false;
  for (int waited = 0; waited < ms; waited += 20) {
    const LetGo state = LetGoYet();
    if (state != LetGo::kNotYet) return state == LetGo::kDone;
    Pause(20);
  }
  return false;
}

bool Daemon::AskToLetGo() {
  const pid_t pid = Pid();
  if (pid <= 0) return false;
  std::ifstream before(files_.log, std::ios::binary | std::ios::ate);
  letGoFrom_ = before ? static_cast<long long>(before.tellg()) : 0;
  if (kill(pid, SIGUSR1) != 0) return false;
  suspended_ = true;
  letGoAsked_ = std::chrono::steady_clock::now();
  return true;
}

Daemon::LetGo Daemon::LetGoYet() {
  // The daemon finishes the step it is in, then closes the phone and says so.
  std::ifstream log(files_.log, std::ios::binary);
  log.seekg(letGoFrom_);
  std::string line;
  while (std::getline(log, line))
    if (line.find("Terminating communication") != std::string::npos) return LetGo::kDone;
  if (!Running()) return LetGo::kFailed;
  // A request that came while it was still setting itself up is lost: ask
  // again each second until it answers.
  if (std::chrono::steady_clock::now() - letGoAsked_ >= std::chrono::seconds(1)) {
    letGoAsked_ = std::chrono::steady_clock::now();
    kill(Pid(), SIGUSR1);
  }
  return LetGo::kNotYet;
}

bool Daemon::Resume() {
  const pid_t pid = Pid();
  if (pid <= 0 || kill(pid, SIGUSR2) != 0) return false;
  suspended_ = false;
  return true;
}

bool IsLogNoise(const std::string& line) {
  return line.find("DBI error -6") != std::string::npos ||
         line.find("An invalid or out-of-range index was passed to libdbi") != std::string::npos;
}

std::vector<std::string> LogTail(const DaemonFiles& files, std::size_t count) {
  std::deque<std::string> tail;
  for (const std::string& path : {files.log, ErrorLog(files)}) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || IsLogNoise(line)) continue;
      tail.push_back(line);
      if (tail.size() > count) tail.pop_front();
    }
  }
  return {tail.begin(), tail.end()};
}

std::string InjectWords(const std::string& number, const std::string& text) {
  const SmsCount count = CountSms(text);
  std::string words = "TEXT " + QuoteOneValue(wxString::FromUTF8(number)).utf8_string();
  if (count.alphabet == SmsAlphabet::kUnicode) words += " -unicode";
  // Without a length the tool keeps one message's worth and drops the rest.
  if (count.messages > 1) words += " -len " + std::to_string(count.characters);
  return words;
}

Queued QueueMessage(ToolHost& host, const std::string& config, const std::string& number, const std::string& text) {
  Queued queued;
  if (QuoteOneValue(wxString::FromUTF8(number)).empty()) {
    queued.error = TranslatedBytes(Translated("no number"));
    return queued;
  }
  if (text.size() > kToolInputBytes) {
    queued.error = TranslatedBytes(Translated("the text is longer than the tool reads (%s bytes)"),
                                   {std::to_string(kToolInputBytes)});
    return queued;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string answer = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-inject-XXXXXX";
  const int fd = mkstemp(answer.data());
  if (fd < 0) {
    queued.error = answer + ": " + std::strerror(errno);
    return queued;
  }
  close(fd);
  const std::string line =
      "gammu-smsd-inject -c " + Quoted(config) + " " + InjectWords(number, text) + " >" + Quoted(answer) + " 2>&1";
  const ShellEnd end = RunToEnd(
      host, line, text, [](const ToolQuestion&) { return std::nullopt; }, true);
  std::ifstream in(answer, std::ios::binary);
  std::string all, last, row;
  while (std::getline(in, row)) {
    if (row.empty()) continue;
    const auto at = row.find("Written message with ID ");
    if (at != std::string::npos) queued.id = std::atoll(row.c_str() + at + 24);
    if (!IsLogNoise(row)) last = row;
  }
  unlink(answer.c_str());
  queued.ok = end.exitStatus == 0 && queued.id > 0;
  if (!queued.ok) {
    queued.error = !last.empty()           ? last
                   : end.exitStatus == 127 ? TranslatedBytes(Translated("gammu-smsd-inject is not installed"))
                                           : TranslatedBytes(Translated("gammu-smsd-inject failed (exit status %s)"),
                                                             {std::to_string(end.exitStatus)});
  }
  return queued;
}

std::vector<Queued> QueueMessages(ToolHost& host, const std::string& config, const std::vector<Outgoing>& messages,
                                  Daemon* daemon, bool sqlite) {
  const bool holdBack = sqlite && daemon && daemon->Running() && !daemon->Suspended();
  if (holdBack) daemon->Suspend();
  std::vector<Queued> results;
  for (const Outgoing& m : messages) results.push_back(QueueMessage(host, config, m.number, m.text));
  if (holdBack) daemon->Resume();
  return results;
}

}  // namespace quorvel::smsd
