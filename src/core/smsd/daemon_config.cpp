/*
 * Finds and prepares the files a gammu-smsd run needs: the folder and file paths, the daemon's
 * configuration text, private files written whole, and the SQLite database built from the packaged
 * example schema. DaemonConfigText appends an [smsd] section to the phone's own configuration, and
 * WritePrivateFile puts that text in place. CreateSqliteDatabase checks an existing file with
 * DaemonSchemaProblem, or builds a new one from the text ReadSchema gets from SchemaPath's file.
 * ForeignDatabase recognises the reasons DaemonSchemaProblem gives, so a caller can tell a wrong
 * file from a failed one.
 */
#include "core/smsd/daemon_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <wx/wfstream.h>
#include <wx/zstream.h>

#include "core/engine/translated.h"

namespace quorvel::smsd {

namespace {

// A path without a slash lies in the current folder; "/smsdrc" gives an empty folder.
std::string Folder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Creates each prefix in turn, so "/a/b" tries "", "/a" and "/a/b"; the empty prefix of an
// absolute path is skipped, and one that already exists is no error. Returns the first failing
// prefix with its reason, or empty.
std::string MakeFolders(const std::string& folder) {
  std::string sofar;
  std::size_t start = 0;
  while (start <= folder.size()) {
    std::size_t slash = folder.find('/', start);
    if (slash == std::string::npos) slash = folder.size();
    sofar = folder.substr(0, slash);
    if (!sofar.empty() && mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST)
      return sofar + ": " + std::strerror(errno);
    start = slash + 1;
  }
  return {};
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

// The paths, in the order of DaemonFiles' fields, all directly inside `folder`.
DaemonFiles DaemonFilesIn(const std::string& folder) {
  return {folder,
          folder + "/smsdrc",
          folder + "/messages.db",
          folder + "/smsd.log",
          folder + "/smsd.pid",
          folder + "/read-marks.db"};
}

DaemonFiles DefaultDaemonFiles() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  // Only an absolute XDG_DATA_HOME is used; a relative or empty one falls back to ~/.local/share.
  if (data && *data == '/') {
    base = data;
  } else {
    base = connect::UserHome(connect::CurrentToolHomes()) + "/.local/share";
  }
  return DaemonFilesIn(base + "/quorvel");
}

std::string DaemonConfigText(const connect::PhoneSettings& phone, const DaemonSetup& setup) {
  std::string text = connect::TestConfigText(phone);
  text += "\n[smsd]\nservice = sql\n";
  if (setup.kind == Database::Kind::kSqlite) {
    // The daemon takes the folder, with a trailing slash, apart from the file name:
    // "/d/q/messages.db" gives "dbdir = /d/q/" and "database = messages.db".
    text += "driver = sqlite3\ndbdir = " + Folder(setup.sqlitePath) + "/\n";
    const auto slash = setup.sqlitePath.rfind('/');
    text += "database = " + (slash == std::string::npos ? setup.sqlitePath : setup.sqlitePath.substr(slash + 1)) + "\n";
  } else {
    text += "driver = native_pgsql\n";
    // The daemon takes the port (or the socket's folder's port) after a colon.
    std::string host = setup.pg.host.empty() ? "localhost" : setup.pg.host;
    // "db" with port "5433" gives "host = db:5433"; without a host, "localhost:5433".
    if (!setup.pg.port.empty()) host += ":" + setup.pg.port;
    text += "host = " + host + "\n";
    if (!setup.pg.user.empty()) text += "user = " + setup.pg.user + "\n";
    text += "database = " + setup.pg.database + "\n";
  }
  text += "phoneid = " + setup.phoneId + "\n";
  if (!setup.logFile.empty()) text += "logfile = " + setup.logFile + "\n";
  // Extra lines come last, after every line written above.
  for (const std::string& line : setup.extraLines) text += line + "\n";
  return text;
}

// A configuration that cannot be opened gives default settings rather than an error.
connect::PhoneSettings UserPhone() {
  std::ifstream in(connect::UserConfigPath(connect::CurrentToolHomes()), std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return connect::ReadPhoneSettings(text.str());
}

// Readers see either the old file or the whole new one: the text goes to a file of mode 0600 named
// with this process's ID, is synced, then renamed over `path`. Returns empty or the reason.
std::string WritePrivateFile(const std::string& path, const std::string& text) {
  if (std::string why = MakeFolders(Folder(path)); !why.empty()) return why;
  const std::string fresh = path + ".new-" + std::to_string(getpid());
  const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fresh + ": " + std::strerror(errno);
  std::size_t done = 0;
  // write may take only part of the text; the loop goes on from where it stopped and retries an
  // interrupted call.
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = fresh + ": " + std::strerror(errno);
      close(fd);
      unlink(fresh.c_str());
      return why;
    }
    done += static_cast<std::size_t>(n);
  }
  if (fsync(fd) != 0 || close(fd) != 0) {
    const std::string why = fresh + ": " + std::strerror(errno);
    unlink(fresh.c_str());
    return why;
  }
  // On failure the fresh file is removed, so no half-written copy stays beside `path`.
  if (rename(fresh.c_str(), path.c_str()) != 0) {
    const std::string why = path + ": " + std::strerror(errno);
    unlink(fresh.c_str());
    return why;
  }
  return {};
}

// Either the plain or the gzipped schema, plain first; empty when neither is installed.
std::string SchemaPath(Database::Kind kind) {
  const std::string base = std::string("/usr/share/doc/gammu-smsd/examples/") +
                           (kind == Database::Kind::kSqlite ? "sqlite.sql" : "pgsql.sql");
  if (FileExists(base)) return base;
  if (FileExists(base + ".gz")) return base + ".gz";
  return {};
}

std::string ReadSchema(const std::string& path, std::string* error) {
  wxFileInputStream file(path);
  if (!file.IsOk()) {
    // Any file that cannot be opened is reported as missing.
    if (error) *error = path + ": " + std::strerror(ENOENT);
    return {};
  }
  std::string text;
  // Reads in 8 KiB blocks until nothing more comes; reaching the end counts as success.
  auto drain = [&](wxInputStream& in) {
    char buffer[8192];
    while (in.CanRead()) {
      in.Read(buffer, sizeof buffer);
      text.append(buffer, in.LastRead());
      if (in.LastRead() == 0) break;
    }
    return in.GetLastError() == wxSTREAM_NO_ERROR || in.GetLastError() == wxSTREAM_EOF;
  };
  bool ok;
  // Only the ".gz" suffix decides whether the content is unpacked.
  if (path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0) {
    wxZlibInputStream unpacked(file, wxZLIB_GZIP);
    ok = drain(unpacked);
  } else {
    ok = drain(file);
  }
  // An empty schema is reported as unreadable, so the database is never built without tables.
  if (!ok || text.empty()) {
    if (error) *error = TranslatedBytes(Translated("%s: cannot be read"), {path});
    return {};
  }
  return text;
}

// Tells whether `why` says the file is not a gammu-smsd database, rather than that it could not be
// opened or read.
bool ForeignDatabase(const std::string& why) {
  // SQLite's own words for a file of anything else are never translated.
  if (why.find("not a database") != std::string::npos) return true;
  const std::string ours =
      TranslatedBytes(Translated("This is not a database of gammu-smsd (it has no table \"gammu\" with a version)."));
  const std::string incomplete =
      TranslatedBytes(Translated("This is not a complete database of gammu-smsd: the table \"%s\" is missing."), {""});
  // The incomplete-database words are translated with an empty table name and only the part before
  // the first quote is compared, so a message naming any table matches.
  return why.find(ours) != std::string::npos ||
         why.find(incomplete.substr(0, incomplete.find('"'))) != std::string::npos;
}

// Empty when the gammu table holds a version and each of the five other tables can be queried.
std::string DaemonSchemaProblem(Database& db) {
  Rows rows;
  if (!db.Exec("SELECT \"Version\" FROM gammu", {}, &rows) || rows.empty())
    return TranslatedBytes(
        Translated("This is not a database of gammu-smsd (it has no table \"gammu\" with a version)."));
  for (const char* table : {"inbox", "outbox", "outbox_multipart", "sentitems", "phones"}) {
    // "WHERE 1 = 0" reads no rows; only whether the table exists counts.
    if (!db.Exec(std::string("SELECT * FROM ") + table + " WHERE 1 = 0"))
      return TranslatedBytes(Translated("This is not a complete database of gammu-smsd: the table \"%s\" is missing."),
                             {table});
  }
  return {};
}

std::string CreateSqliteDatabase(const std::string& path, const std::string& schemaPath) {
  // An existing file is kept as it is, never rebuilt: it must already be the daemon's database,
  // and is switched to write-ahead logging.
  if (FileExists(path)) {
    std::string error;
    auto db = OpenSqlite(path, &error);
    if (!db) return path + ": " + error;
    if (std::string why = DaemonSchemaProblem(*db); !why.empty()) return path + ": " + why;
    if (!db->Exec("PRAGMA journal_mode=WAL")) return path + ": " + db->Error();
    return {};
  }
  if (std::string why = MakeFolders(Folder(path)); !why.empty()) return why;
  std::string error;
  const std::string schema = ReadSchema(schemaPath, &error);
  if (schema.empty()) return error;
  // Built beside the file and renamed into place: the daemon never opens a
  // database without its tables.
  const std::string fresh = path + ".new-" + std::to_string(getpid());
  // A file left at the same name by an earlier try is removed first, so the schema goes into an
  // empty database.
  unlink(fresh.c_str());
  auto db = OpenSqlite(fresh, &error, true);
  if (!db) return fresh + ": " + error;
  std::string why;
  if (!db->ExecScript(schema) || !db->ExecScript("PRAGMA journal_mode=WAL")) why = path + ": " + db->Error();
  // Closing the last connection folds the write-ahead log back in, so one
  // file is renamed; the mode stays in the file.
  db.reset();
  if (why.empty() && rename(fresh.c_str(), path.c_str()) != 0) why = path + ": " + std::strerror(errno);
  // Removes the half-built database with its write-ahead log and shared-memory files, so a later
  // try starts clean.
  if (!why.empty()) {
    unlink(fresh.c_str());
    unlink((fresh + "-wal").c_str());
    unlink((fresh + "-shm").c_str());
  }
  return why;
}

}  // namespace quorvel::smsd
