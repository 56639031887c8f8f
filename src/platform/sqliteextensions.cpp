#include "sqliteextensions.h"

#include "clock.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void today(sqlite3_context *context, int, sqlite3_value **)
{
    const QByteArray text = Clock::today().toString(Qt::ISODate).toLatin1();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

int compareTurkish(void *collator, int leftBytes, const void *left, int rightBytes,
                   const void *right)
{
    const QStringView a(static_cast<const char16_t *>(left), leftBytes / 2);
    const QStringView b(static_cast<const char16_t *>(right), rightBytes / 2);
    return static_cast<const QCollator *>(collator)->compare(a, b);
}

void deleteCollator(void *collator)
{
    delete static_cast<QCollator *>(collator);
}

Failure extensionFailure(sqlite3 *connection)
{
    return {QString::fromUtf8(sqlite3_errmsg(connection)), sqlite3_extended_errcode(connection)};
}

} // namespace

Status addSqliteExtensions(sqlite3 *connection)
{
    if (!connection)
        return Failure{u"SQLite bağlantısına erişilemedi."_s, FailureCode::DatabaseError};

    // Deterministic: one value per statement, as SQLite's own 'now', worked out once and not per
    // row. Direct only: no index, view or trigger may keep the value of one day.
    if (sqlite3_create_function_v2(connection, SqliteExtensions::kToday, 0,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                   today, nullptr, nullptr, nullptr) != SQLITE_OK)
        return extensionFailure(connection);

    auto collator = std::make_unique<QCollator>(QLocale(QLocale::Turkish, QLocale::Turkey));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    // UTF-16 on an even address, which QStringView reads in place.
    if (sqlite3_create_collation_v2(connection, SqliteExtensions::kTurkishCollation,
                                    SQLITE_UTF16_ALIGNED, collator.get(), compareTurkish,
                                    deleteCollator) != SQLITE_OK)
        return extensionFailure(connection); // SQLite does not free what it refused
    collator.release();
    return {};
}
