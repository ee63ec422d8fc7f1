#pragma once
// The daemon's configuration and its SQLite database, as "Keep receiving"
// sets them up: the phone that "Connect phone" set up, the SQL service, a
// database created from the daemon's own schema. No widgets here.
#include <string>
#include <vector>

#include "core/connect/tool_config.h"
#include "core/smsd/database.h"

namespace quorvel::smsd {

// The program's files for the daemon, in its data folder
// ($XDG_DATA_HOME/quorvel, or ~/.local/share/quorvel).
struct DaemonFiles {
  std::string folder;
  std::string config;    // smsdrc
  std::string database;  // messages.db
  std::string log;       // smsd.log
  std::string pid;       // smsd.pid
  std::string marks;     // read-marks.db: the program's own marks, whatever the database
};
DaemonFiles DefaultDaemonFiles();
DaemonFiles DaemonFilesIn(const std::string& folder);

struct DaemonSetup {
  Database::Kind kind = Database::Kind::kSqlite;
  std::string sqlitePath;
  PgSettings pg;
  // Marks everything this daemon sends and receives; several daemons share
  // one database by each having its own.
  std::string phoneId = "quorvel";
  std::string logFile;
  // Further `[smsd]` lines as they go into the file ("CommTimeout = 1").
  std::vector<std::string> extraLines;
};

// The whole configuration: the phone's `[gammu]` section, then `[smsd]` with
// the SQL service on the chosen database. No password is ever written: the
// daemon's libpq finds it in PGPASSFILE or ~/.pgpass.
std::string DaemonConfigText(const connect::PhoneSettings& phone, const DaemonSetup& setup);

// The phone the tool's own configuration names (the file "Connect phone"
// writes), read as the tool reads it; empty settings when there is none.
connect::PhoneSettings UserPhone();

// Writes `text` to `path` readable by the user alone, through a new file
// renamed into place; the folder is created. Empty, or why not.
std::string WritePrivateFile(const std::string& path, const std::string& text);

// The daemon's schema for SQLite (or PostgreSQL): the file Debian's package
// ships, gzipped or not; empty when it is missing.
std::string SchemaPath(Database::Kind kind);
// The schema's text, unpacked when gzipped; empty with `error` set on failure.
std::string ReadSchema(const std::string& path, std::string* error);

// Creates the SQLite database at `path` from the schema at `schemaPath`, in
// WAL mode, so that the window reads while the daemon writes. An existing
// database of the daemon's is kept as it is (only switched to WAL); any
// other existing file is refused. Empty, or why not.
std::string CreateSqliteDatabase(const std::string& path, const std::string& schemaPath);

// Whether `db` holds the daemon's tables: empty, or why it is not the
// daemon's database, in words for the user.
std::string DaemonSchemaProblem(Database& db);

// Whether words CreateSqliteDatabase returned say the file is another
// program's, or no database at all.
bool ForeignDatabase(const std::string& why);

}  // namespace quorvel::smsd
