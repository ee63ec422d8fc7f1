#pragma once
// The entry points of the program's database support, quorvel-store.so: the
// libsqlite3 and libpq side of Database. It is loaded the first time a
// database is opened, so the program starts without those libraries and
// the TLS, Kerberos and LDAP libraries libpq brings along. The program and
// the module are built together from this header; the module uses nothing
// of the program's (which exports nothing to it), only the C and C++
// runtimes and the two database libraries.
#include <optional>
#include <string>

#include "core/smsd/database.h"

namespace quorvel::smsd {

constexpr const char* kStoreModule = "quorvel-store.so";

// As OpenSqlite: the database, or null with `error` set.
constexpr const char* kOpenSqliteEntry = "quorvel_store_open_sqlite";
using OpenSqliteEntry = Database* (*)(const std::string& path, std::string* error, bool create);

// As OpenPostgres, into `open`.
constexpr const char* kOpenPostgresEntry = "quorvel_store_open_postgres";
using OpenPostgresEntry = void (*)(const PgSettings& settings, const std::optional<std::string>& password,
                                   PgOpen& open);

}  // namespace quorvel::smsd
