#pragma once
// The SMS daemon: a child of the program, started in the foreground with its
// own log file and ended with the program; or, when the user wants it to
// keep receiving after the program ends, in a session of its own and found
// again by its pid file. Stopped on request, asked to let the phone go while
// a command of the program's own uses it; and messages queued through the
// daemon's own tool. Processes start through the engine. No widgets here.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/smsd/daemon_config.h"

namespace quorvel::smsd {

class Daemon {
 public:
  // Its processes are `host`'s, which outlives it.
  Daemon(ToolHost& host, DaemonFiles files);
  // A daemon still running is stopped, unless it was started detached.
  ~Daemon();
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  // Starts `gammu-smsd` on the configuration file (written before). Empty,
  // or why it could not start. `detached`: in a session of its own, so that
  // it outlives this object and the program.
  std::string Start(bool detached = false);
  // Takes over the daemon its pid file names, when that one runs (one
  // started detached by an earlier run of the program). True when found.
  bool Adopt();
  bool Detached() const { return detached_; }
  // Takes what the process did since; call now and then (a timer).
  void Poll();
  bool Running();
  // The daemon's process, once it has said so in its pid file; -1 before.
  pid_t Pid();
  // Whether the daemon is up (connected to its database and turning to the
  // phone, as its log says); false before, and once it has ended. Does not
  // wait: a window asks it from its own wait.
  bool Up();
  // Waits up to `ms` for the daemon to be up, or to end. True when it is up.
  bool WaitStarted(int ms);
  // Asks it to end and waits for it (then kills what remains).
  void Stop();
  // Let the phone go (SIGUSR1) and take it back (SIGUSR2). False when no
  // daemon runs. Suspend waits up to `ms` for the daemon to say in its log
  // that it has closed the phone and the database.
  bool Suspend(int ms = 10000);
  // Suspend in steps, for a window that waits in its own way: the request,
  // then whether the daemon has let go yet (it is asked again each second
  // meanwhile). Both false when no daemon runs or it has ended.
  bool AskToLetGo();
  enum class LetGo { kDone, kNotYet, kFailed };
  LetGo LetGoYet();
  bool Resume();
  bool Suspended() const { return suspended_; }
  // How it ended, when it did by itself: exit status or signal words.
  const std::string& EndNote() const { return endNote_; }

  const DaemonFiles& files() const { return files_; }

 private:
  ToolHost& host_;
  DaemonFiles files_;
  // Whether it ended by itself since the last look; then the end note says how.
  void Ended(const std::string& note);

  std::unique_ptr<ToolProcess> process_;
  bool detached_ = false;
  pid_t pid_ = -1;
  long long logStart_ = 0;  // the log's size when this run began
  bool suspended_ = false;
  long long letGoFrom_ = 0;                           // the log's size when the phone was asked for
  std::chrono::steady_clock::time_point letGoAsked_;  // when it was last asked
  std::string endNote_;
};

// The last `count` lines of the daemon's log (and of what it wrote on its
// standard error), without the lines every quiet poll writes ("DBI error
// -6", which the daemon logs whenever its outbox is empty).
std::vector<std::string> LogTail(const DaemonFiles& files, std::size_t count = 20);

// Whether a log line is the harmless noise LogTail leaves out.
bool IsLogNoise(const std::string& line);

// Queues `text` to `number` with gammu-smsd-inject on the configuration at
// `config`: the text on its standard input, -unicode and -len as the SMS
// page would send it, so the daemon splits it its own way.
struct Queued {
  bool ok = false;
  long long id = -1;  // the outbox row's ID
  std::string error;  // the tool's words when !ok
};
Queued QueueMessage(ToolHost& host, const std::string& config, const std::string& number, const std::string& text);

// Queues several messages. With `daemon` running on an SQLite database it
// lets go of the database while they are written (two writers there fail
// with "database is locked" rather than wait) and takes it back after.
struct Outgoing {
  std::string number;
  std::string text;
};
std::vector<Queued> QueueMessages(ToolHost& host, const std::string& config, const std::vector<Outgoing>& messages,
                                  Daemon* daemon, bool sqlite);
// The words after the tool's name: "TEXT 'NUMBER' -unicode -len 300".
std::string InjectWords(const std::string& number, const std::string& text);

}  // namespace quorvel::smsd
