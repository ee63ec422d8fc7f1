#include "core/smsd/database.h"

#include <dlfcn.h>

#include "core/engine/program_module.h"
#include "core/engine/translated.h"
#include "core/smsd/store_module.h"

namespace quorvel::smsd {

std::string Database::NowSql() const {
  return kind() == Kind::kSqlite ? "datetime('now','localtime')" : "LOCALTIMESTAMP(0)";
}

std::vector<std::string> Database::Tables() {
  Rows rows;
  const char* sql = kind() == Kind::kSqlite ? "SELECT name FROM sqlite_master WHERE type = 'table'"
                                            : "SELECT tablename FROM pg_tables WHERE schemaname = current_schema()";
  std::vector<std::string> names;
  if (!Exec(sql, {}, &rows)) return names;
  for (const Row& row : rows) names.push_back(row.at(0));
  return names;
}

namespace {

// The database support, loaded on the first open and kept for the rest of
// the run (a database it made may still be open anywhere).
struct Store {
  OpenSqliteEntry openSqlite = nullptr;
  OpenPostgresEntry openPostgres = nullptr;
  bool found = false;
  std::string loadError;  // the loader's words when it was found but not loaded

  // Why there is no support, in the user's words; empty when there is.
  std::string Problem() const {
    if (openSqlite && openPostgres) return {};
    if (!found)
      return TranslatedBytes(Translated("the program's database support (%s) is missing: install the program again"),
                             {kStoreModule});
    return TranslatedBytes(Translated("the program's database support could not be loaded: %s"), {loadError});
  }
};

const Store& LoadedStore() {
  static const Store store = [] {
    Store loaded;
    const std::string path = FindProgramModule(kStoreModule);
    loaded.found = !path.empty();
    if (!loaded.found) return loaded;
    // Bound at once, so that a module missing a symbol fails here rather
    // than in the middle of a query; kept to itself, so that the database
    // libraries' symbols resolve nothing loaded after it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) {
      loaded.openSqlite = reinterpret_cast<OpenSqliteEntry>(dlsym(module, kOpenSqliteEntry));
      if (loaded.openSqlite)
        loaded.openPostgres = reinterpret_cast<OpenPostgresEntry>(dlsym(module, kOpenPostgresEntry));
    }
    if (!loaded.openSqlite || !loaded.openPostgres) {
      const char* why = dlerror();
      loaded.loadError = why ? why : path;
    }
    return loaded;
  }();
  return store;
}

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path, std::string* error, bool create) {
  const Store& store = LoadedStore();
  if (std::string why = store.Problem(); !why.empty()) {
    if (error) *error = why;
    return nullptr;
  }
  return std::unique_ptr<Database>(store.openSqlite(path, error, create));
}

PgOpen OpenPostgres(const PgSettings& settings, const std::optional<std::string>& password) {
  PgOpen open;
  const Store& store = LoadedStore();
  open.error = store.Problem();
  if (open.error.empty()) store.openPostgres(settings, password, open);
  return open;
}

}  // namespace quorvel::smsd
