#pragma once
// A PostgreSQL server of a test's own: a private port, its socket in the
// test's folder, started with initdb and pg_ctl and stopped with the object.
// The server refuses to run as root: then it runs as nobody.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "core/engine/engine.h"
#include "core/smsd/daemon_config.h"
#include "core/smsd/database.h"
#include "support/engine_support.h"

namespace quorvel::test {

inline const char* const kPgBin = "/usr/lib/postgresql/15/bin/";

// Runs `line` through the engine in English; empty, or the exit and the line.
inline std::string PgShell(const std::string& line) {
  const ShellEnd end = RunToEnd(
      Host(), line, {}, [](const ToolQuestion&) { return std::nullopt; }, true);
  return end.exitStatus == 0 ? std::string() : "exit " + std::to_string(end.exitStatus) + ": " + line;
}

class PgServer {
 public:
  explicit PgServer(const std::string& folder) : folder_(folder + "/pg") {
    mkdir(folder_.c_str(), 0700);
    port_ = std::to_string(20000 + (getpid() * 7 + counter_++ * 13) % 30000);
    std::ofstream(folder_ + "/pw", std::ios::binary) << password_ << "\n";
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (!nobody) return;
      chmod(folder.c_str(), 0755);
      if (chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
          chown((folder_ + "/pw").c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
        return;
      as_ = "runuser -u nobody -- ";
    }
    if (!PgShell(as_ + kPgBin + "initdb -N -D " + folder_ + "/data -A scram-sha-256 -U smsd --pwfile=" + folder_ +
                 "/pw >" + folder_ + "/initdb.log 2>&1")
             .empty())
      return;
    started_ = PgShell(as_ + kPgBin + "pg_ctl -D " + folder_ + "/data -w -l " + folder_ + "/server.log -o \"-p " +
                       port_ + " -k " + folder_ + " -c listen_addresses='' -c fsync=off\" start >/dev/null 2>&1")
                   .empty();
  }
  ~PgServer() {
    if (started_) PgShell(as_ + kPgBin + "pg_ctl -D " + folder_ + "/data -m immediate stop >/dev/null 2>&1");
  }
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  bool started() const { return started_; }
  smsd::PgSettings Settings(const std::string& database = "smsd") const { return {folder_, port_, database, "smsd"}; }
  const std::string& password() const { return password_; }
  std::string Log() const {
    std::ostringstream text;
    text << std::ifstream(folder_ + "/initdb.log").rdbuf() << std::ifstream(folder_ + "/server.log").rdbuf();
    return text.str();
  }

  // Makes the database `name` and, with `daemons`, the daemon's tables in
  // it from the daemon's own schema. Empty, or what failed.
  std::string CreateDatabase(const std::string& name, bool daemons) const {
    smsd::PgOpen admin = smsd::OpenPostgres(Settings("postgres"), password_);
    if (!admin.database) return admin.error;
    if (!admin.database->Exec("CREATE DATABASE " + name)) return admin.database->Error();
    if (!daemons) return {};
    smsd::PgOpen open = smsd::OpenPostgres(Settings(name), password_);
    if (!open.database) return open.error;
    std::string error;
    std::string schema = smsd::ReadSchema(smsd::SchemaPath(smsd::Database::Kind::kPostgres), &error);
    if (schema.empty()) return error;
    // Written for servers older than the language built in today.
    schema = std::regex_replace(schema, std::regex("CREATE LANGUAGE plpgsql;"), "");
    return open.database->ExecScript(schema) ? std::string() : open.database->Error();
  }

 private:
  static inline int counter_ = 0;
  std::string folder_, port_, password_ = "Heslo-42", as_;
  bool started_ = false;
};

}  // namespace quorvel::test
