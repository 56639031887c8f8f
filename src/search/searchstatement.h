#pragma once

#include "platform/database.h"

#include <QStringList>

class SqlDialect;

// Which declaration files a search lists, by their first attachment slot.
enum class ArchiveScope
{
    Archived,   // a PDF is stored in the first slot
    Unarchived, // the first slot is empty
    Both
};

// The fifteen criterion kinds, in the order of the search panel's rows.
QStringList searchKinds();
bool isSearchKind(const QString &kind);

// "( KIND = value )": the criterion line of the search results window and of the code picker.
QString criterionLine(const QString &kind, const QString &value);

// The value of a date criterion from the three boxes of its row: yyyymmdd where a part left
// empty is "____" or "__" (it matches any), a one-digit day or month counting as 05. A part that
// is not a day 1-31, a month 1-12 or a four-digit year is refused with a message that names the
// form "gg / aa / yyyy". All three empty gives an empty value.
Result<QString> composeDateCriterion(const QString &day, const QString &month, const QString &year);

// Whether a value can be searched for under its kind: a date criterion must have the composed
// form above; an invoice amount or net weight must be a number (a decimal comma as the clerk
// types it, or a point); a package count a whole number. The failure's text is the clerk's
// message. Other kinds take any text.
Status checkCriterionValue(const QString &kind, const QString &value);

// The search: the declaration list head, the criterion's condition with its value bound, the
// scope, ordered by file number. Fails for a kind that is not one of the fifteen and for a value
// that checkCriterionValue() refuses.
Result<Statement> searchStatement(const SqlDialect &dialect, const QString &kind,
                                  const QString &value, ArchiveScope scope);

// Runs the search on the connection.
Result<ResultSet> runSearch(const Database &db, const QString &kind, const QString &value,
                            ArchiveScope scope);

// The code kinds a picker serves: the six code criteria.
bool isPickerKind(const QString &kind);
// The picker's lookup: the row of the handed-over code, or the whole table when it is empty.
Statement pickerLookupStatement(const SqlDialect &dialect, const QString &kind,
                                const QString &code);
// The picker's filter: the rows whose name begins with `text`.
Statement pickerFilterStatement(const SqlDialect &dialect, const QString &kind,
                                const QString &text);
// The column titles of the picker's table ("ADRESID", "ADI" or "KODU", "ADI").
QStringList pickerTitles(const QString &kind);
