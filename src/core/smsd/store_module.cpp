// The program's database support, built as the module quorvel-store.so
// (see store_module.h): Database over libsqlite3 and over libpq.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "core/smsd/store_module.h"

namespace quorvel::smsd {

namespace {

// Owns the sqlite3 handle it is given and closes it when destroyed; sqlite3_close_v2 defers the
// close while any statement is still unfinalized, and each Exec finalizes its own statement before
// returning.
class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}
  ~SqliteDatabase() override { sqlite3_close_v2(db_); }
  Kind kind() const override { return Kind::kSqlite; }

  // Prepares only the first statement in sql, binds each params entry as text to ?1, ?2 and so on
  // in order, steps to the end and appends one Row per result row to rows, keeping any rows
  // already there. A SQL NULL comes out as an empty string because each Row starts with empty
  // cells. With rows null the statement still runs to completion.
  bool Exec(const std::string& sql, const std::vector<std::string>& params, Rows* rows) override {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
      error_ = sqlite3_errmsg(db_);
      return false;
    }
    // SQLITE_STATIC tells SQLite not to copy the text, which holds because params outlives the
    // statement finalized below.
    for (std::size_t i = 0; i < params.size(); ++i)
      sqlite3_bind_text(statement, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                        SQLITE_STATIC);
    const int columns = sqlite3_column_count(statement);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      if (!rows) continue;
      Row row(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        if (text)
          row[static_cast<std::size_t>(c)].assign(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
      }
      rows->push_back(std::move(row));
    }
    // Any step result other than SQLITE_DONE, such as a constraint error or SQLITE_BUSY after the
    // busy timeout, ends the loop and counts as failure.
    const bool ok = step == SQLITE_DONE;
    if (!ok) error_ = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    return ok;
  }

  // sqlite3_exec runs every semicolon-separated statement in sql in order and stops at the first
  // that fails; the message it allocates must be freed with sqlite3_free, which accepts null.
  bool ExecScript(const std::string& sql) override {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    error_ = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
  }

 private:
  sqlite3* db_;
};

// Owns the libpq connection and closes it with PQfinish when destroyed.
class PgDatabase : public Database {
 public:
  explicit PgDatabase(PGconn* connection) : connection_(connection) {}
  ~PgDatabase() override { PQfinish(connection_); }
  Kind kind() const override { return Kind::kPostgres; }

  bool Exec(const std::string& sql, const std::vector<std::string>& params, Rows* rows) override {
    // libpq numbers its parameters; the statements here have none inside
    // quoted text, so each `?` is the next one.
    std::string numbered;
    // Example: "UPDATE t SET a = ? WHERE b = ?" becomes "UPDATE t SET a = $1 WHERE b = $2", so the
    // count of ? marks must match params.size().
    int n = 0;
    for (char c : sql) {
      if (c == '?')
        numbered += "$" + std::to_string(++n);
      else
        numbered += c;
    }
    // The pointers point into params, which stay alive until PQexecParams returns; null parameter
    // types let the server infer them, and results come back as text (format 0).
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    PGresult* result = PQexecParams(connection_, numbered.c_str(), static_cast<int>(params.size()), nullptr,
                                    values.empty() ? nullptr : values.data(), nullptr, nullptr, 0);
    return Take(result, rows);
  }

  // With several statements in sql, PQexec returns the result of the last, so that is the status
  // Take checks.
  bool ExecScript(const std::string& sql) override { return Take(PQexec(connection_, sql.c_str()), nullptr); }

 private:
  // Frees result in every case. On success with a row set it appends rows after any already in
  // rows, leaving NULL cells empty; a command that returns no rows, such as an INSERT, succeeds
  // with nothing appended. On failure the server's message, trailing newlines removed, goes to
  // error_.
  bool Take(PGresult* result, Rows* rows) {
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    if (!ok) {
      error_ = PQresultErrorMessage(result);
      while (!error_.empty() && error_.back() == '\n') error_.pop_back();
    } else if (rows && status == PGRES_TUPLES_OK) {
      const int count = PQntuples(result), columns = PQnfields(result);
      rows->reserve(rows->size() + static_cast<std::size_t>(count));
      for (int r = 0; r < count; ++r) {
        Row row(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
          if (!PQgetisnull(result, r, c))
            row[static_cast<std::size_t>(c)].assign(PQgetvalue(result, r, c),
                                                    static_cast<std::size_t>(PQgetlength(result, r, c)));
        rows->push_back(std::move(row));
      }
    }
    PQclear(result);
    return ok;
  }

  PGconn* connection_;
};

}  // namespace

// The module shows its entry points alone.
#define QUORVEL_STORE_ENTRY extern "C" __attribute__((visibility("default")))

// Without create, SQLITE_OPEN_READWRITE fails on a missing file instead of making one.
QUORVEL_STORE_ENTRY Database* quorvel_store_open_sqlite(const std::string& path, std::string* error, bool create) {
  sqlite3* db = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
  if (opened != SQLITE_OK) {
    // SQLite may hand back a handle even when the open fails; its message is more specific than
    // the bare code's text, and the handle must still be closed (closing null is a no-op).
    if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
    sqlite3_close_v2(db);
    return nullptr;
  }
  // The daemon writes beside us: wait for its transaction to end.
  sqlite3_busy_timeout(db, 10000);
  // The handle, with its ten-second busy timeout, now belongs to the returned object, which the
  // caller owns.
  return new SqliteDatabase(db);
}

// Fills open.database only on success; on failure it sets open.error and whether the server asked
// for a password the call did not give.
QUORVEL_STORE_ENTRY void quorvel_store_open_postgres(const PgSettings& settings,
                                                     const std::optional<std::string>& password, PgOpen& open) {
  std::vector<const char*> keys, values;
  // An empty value is left out, so libpq falls back to its own default for that key; the stored
  // pointers stay valid because settings, password and the two strings below live until the call
  // returns.
  auto add = [&](const char* key, const std::string& value) {
    if (value.empty()) return;
    keys.push_back(key);
    values.push_back(value.c_str());
  };
  add("host", settings.host);
  add("port", settings.port);
  add("dbname", settings.database);
  add("user", settings.user);
  if (password) add("password", *password);
  const std::string encoding = "UTF8", timeout = "10";
  add("client_encoding", encoding);
  add("connect_timeout", timeout);
  // libpq reads both arrays up to their null entry.
  keys.push_back(nullptr);
  values.push_back(nullptr);
  // With 0 for expand_dbname the dbname value is taken as a plain name, never as a connection
  // string.
  PGconn* connection = PQconnectdbParams(keys.data(), values.data(), 0);
  if (PQstatus(connection) != CONNECTION_OK) {
    open.error = PQerrorMessage(connection);
    while (!open.error.empty() && open.error.back() == '\n') open.error.pop_back();
    open.needsPassword = PQconnectionNeedsPassword(connection) != 0;
    // PQfinish is needed even for a failed connection, to free the PGconn.
    PQfinish(connection);
    return;
  }
  open.database = std::make_unique<PgDatabase>(connection);
}

// The entry points are looked up by these names: a change of their types
// must not go unnoticed.
static_assert(std::is_same_v<decltype(&quorvel_store_open_sqlite), OpenSqliteEntry>);
static_assert(std::is_same_v<decltype(&quorvel_store_open_postgres), OpenPostgresEntry>);

}  // namespace quorvel::smsd
