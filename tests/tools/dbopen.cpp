// Opens databases the way the program does, through its database support,
// and prints each answer on a line of its own: "sqlite: opened" or
// "sqlite: " and why not, then "postgres: " and the server's (or the
// loader's) words. Arguments: an SQLite file, made when missing, and a
// folder where no PostgreSQL server listens. A test copies it to folders
// with and without the support module beside it.
#include <cstdio>
#include <string>

#include "core/smsd/database.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string error;
  const auto sqlite = quorvel::smsd::OpenSqlite(argv[1], &error, true);
  std::printf("sqlite: %s\n", sqlite ? "opened" : error.c_str());
  quorvel::smsd::PgSettings settings;
  settings.host = argv[2];
  const quorvel::smsd::PgOpen postgres = quorvel::smsd::OpenPostgres(settings);
  std::printf("postgres: %s\n", postgres.database ? "opened" : postgres.error.c_str());
  return 0;
}
