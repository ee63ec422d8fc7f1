#pragma once
// The daemon's database, whichever kind it is: one small interface over
// libsqlite3 and libpq. Statements use `?` for their parameters on both;
// every value comes back as text (an SQL NULL as an empty string), which is
// how both libraries hand it over anyway. The libraries are reached through
// the program's database support module (store_module.h), loaded by the
// first open; without it every open fails, saying so. No widgets here.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::smsd {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

class Database {
 public:
  enum class Kind { kSqlite, kPostgres };

  virtual ~Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  virtual Kind kind() const = 0;
  // Runs one statement; its rows go to `rows` when given. False on failure,
  // with Error() saying why in the library's words.
  virtual bool Exec(const std::string& sql, const std::vector<std::string>& params = {}, Rows* rows = nullptr) = 0;
  // Runs several statements separated by semicolons, without parameters:
  // the daemon's schema file.
  virtual bool ExecScript(const std::string& sql) = 0;
  const std::string& Error() const { return error_; }

  // The database's own "now", in the local time the daemon writes its times in.
  std::string NowSql() const;
  // The names of the tables the database holds.
  std::vector<std::string> Tables();

 protected:
  Database() = default;
  std::string error_;
};

// Opens an SQLite file that exists (or, with `create`, makes a new one);
// waits a while for a writer rather than failing at once with "database is
// locked".
std::unique_ptr<Database> OpenSqlite(const std::string& path, std::string* error, bool create = false);

// Where a PostgreSQL database is: empty fields take libpq's defaults (its
// environment, the service file). The password is never part of these: libpq
// finds it in PGPASSFILE or ~/.pgpass, or it is asked for and kept in memory
// only for the connection.
struct PgSettings {
  std::string host;  // a name, an address, or a folder holding the server's socket
  std::string port;
  std::string database;
  std::string user;
};

struct PgOpen {
  std::unique_ptr<Database> database;
  std::string error;
  // The server wants a password that none of libpq's usual places gave:
  // ask for one and try again.
  bool needsPassword = false;
};

PgOpen OpenPostgres(const PgSettings& settings, const std::optional<std::string>& password = std::nullopt);

}  // namespace quorvel::smsd
