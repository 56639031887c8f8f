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

// Letters as Turkish_CI_AS compares them in LIKE, without regard to case: "I" is the capital
// of "ı" and "İ" that of "i", so "ist" finds "İstanbul" and "ıs" finds "ISPARTA".
char16_t folded(QChar c)
{
    const char16_t code = c.unicode();
    if (code < 0x80) {
        if (code == u'I')
            return u'\u0131';
        return code >= u'A' && code <= u'Z' ? char16_t(code + 32) : code;
    }
    if (code == u'\u0130') // İ
        return u'i';
    return c.toCaseFolded().unicode();
}

// SQL's LIKE: "%" any text, "_" any one character, `escape` (0 for none) makes the next
// character stand for itself.
bool likeMatches(QStringView pattern, QStringView text, char16_t escape)
{
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype afterPercent = -1; // where the pattern goes on after the last "%"
    qsizetype resumeText = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const char16_t c = pattern[p].unicode();
            if (escape && c == escape) {
                // An escape with nothing after it matches nothing, as in SQLite's own LIKE.
                if (p + 1 < pattern.size() && folded(pattern[p + 1]) == folded(text[t])) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == u'%') {
                afterPercent = ++p;
                resumeText = t;
                continue;
            } else if (c == u'_' || folded(pattern[p]) == folded(text[t])) {
                ++p;
                ++t;
                continue;
            }
        }
        if (afterPercent < 0)
            return false;
        p = afterPercent;
        t = ++resumeText;
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

QStringView textOf(sqlite3_value *value)
{
    const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(value));
    return text ? QStringView(text, sqlite3_value_bytes16(value) / 2) : QStringView();
}

// like(pattern, text[, escape]), what SQLite calls for "text LIKE pattern [ESCAPE escape]".
void like(sqlite3_context *context, int count, sqlite3_value **values)
{
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    char16_t escape = 0;
    if (count == 3) {
        const QStringView escapeText = textOf(values[2]);
        if (escapeText.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = escapeText.front().unicode();
    }
    sqlite3_result_int(context, likeMatches(textOf(values[0]), textOf(values[1]), escape) ? 1 : 0);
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

    for (int arguments : {2, 3}) {
        if (sqlite3_create_function_v2(connection, "like", arguments,
                                       SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, like, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            return extensionFailure(connection);
    }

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
