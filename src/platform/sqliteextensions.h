#pragma once

#include "failure.h"

struct sqlite3;

// What the embedded database adds to SQLite so that the statements run as on the server.
namespace SqliteExtensions {
// clock_today(): the clock's date as "yyyy-MM-dd", where the server has getdate().
inline constexpr char kToday[] = "clock_today";
// Names in the Turkish alphabet, case-insensitive, as the server's Turkish_CI_AS sorts them.
inline constexpr char kTurkishCollation[] = "Turkish_CI_AS";
} // namespace SqliteExtensions

// LIKE compares letters without regard to case in the Turkish alphabet ("ı"/"I", "i"/"İ"), as
// the server's LIKE does under Turkish_CI_AS.

// Registers all three on an open connection.
Status addSqliteExtensions(sqlite3 *connection);
