#pragma once

#include "platform/failure.h"

#include <QString>

class Database;

// The customs tables as this system uses them, for an embedded (SQLite) customs database: the
// demo, the tests and the benchmarks. The keys carry the indexes a customs database has.
// `attachmentColumns` is how many of the nine attachment columns DOSYALAR already has (0 to 9).
Status createCustomsSchema(const Database &db, int attachmentColumns = 9);

// Creates an empty SQLite file holding the customs tables (for a file path not yet in use).
Status createCustomsDatabaseFile(const QString &path, int attachmentColumns = 9);

// The names of the nine attachment columns, in slot order.
QString attachmentColumn(int slot);
