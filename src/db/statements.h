#pragma once

#include <QHash>

#include "platform/database.h"

#include <QHash>
#include <QStringList>

class SqlDialect;

// The declaration list head: the columns of the main list and of the search results, and the
// joins. Ends in a blank, ready for a WHERE clause.
QString declarationListHead(const SqlDialect &dialect);

// The titles of the declaration list's columns, and their design widths in twips.
QStringList declarationListTitles();
QList<int> declarationListWidths();
// What the list's number columns must show whole: six-digit ids and file numbers.
QHash<int, QString> declarationListWidestTexts();

// One row per item line of a declaration, with its header values, lookup names and the nine
// attachment columns; keyed by DOSYAID, the key bound as text exactly as given.
Statement detailStatement(const SqlDialect &dialect, const QString &dosyaId);

// The detail statement for several declarations at once: the same columns and joins, keyed by
// "DOSYAID IN (?, ?, …)", one bound text per key. Rows of different declarations may come in
// any order; each row's ID tells whose it is.
Statement detailsStatement(const SqlDialect &dialect, const QStringList &dosyaIds);

// The details of many declarations, kDetailsPerRequest to a request: for each key that found
// rows, its rows in the order they came, as the detail statement for that key alone gives them.
// Only keys written as the database writes a DOSYAID are read so; others find nothing here.
inline constexpr qsizetype kDetailsPerRequest = 100;
Result<QHash<QString, ResultSet>> readDetails(const Database &db, const QStringList &dosyaIds);
// Whether a key is written as the database writes a DOSYAID back.
bool isPlainKey(const QString &dosyaId);

// One attachment column of a declaration, read back after it was written.
Statement slotStatement(const QString &column, const QString &dosyaId);

// The nine attachment columns of a declaration, in slot order.
Statement slotsStatement(const QString &dosyaId);

// The declarations that record a file of the given name in any attachment column, whatever the
// folder it is recorded under: DOSYAID, DOSYAYIL, DOSYANO and the nine attachment columns. The
// name is bound once per column as a LIKE pattern; the caller decides which rows hold that file.
Statement recordingDeclarationsStatement(const QString &fileName);

// The declarations with any attachment slot filled: DOSYAID, DOSYAYIL, DOSYANO and the nine
// attachment columns.
Statement recordedSlotsStatement();
