/*
 * Builds the SQL fragments that differ between the two databases. SqlServerDialect returns T-SQL
 * pieces. SqliteDialect returns SQLite equivalents that rely on the clock_today function and the
 * Turkish_CI_AS collation registered by addSqliteExtensions. Callers splice each returned string
 * into a statement as it stands, so every piece carries exactly the blanks its text shows.
 */
#include "sqldialect.h"

#include "sqliteextensions.h"

using namespace Qt::StringLiterals;

QString SqlServerDialect::declarationJoins() const
{
    return u"FROM         dbo.ULKELER RIGHT OUTER JOIN "
           u"dbo.REJIMKODLARI RIGHT OUTER JOIN "
           u"dbo.KALEMLER INNER JOIN "
           u"dbo.DOSYALAR ON dbo.KALEMLER.DOSYAID = dbo.DOSYALAR.DOSYAID LEFT OUTER JOIN "
           u"dbo.ADRES ON dbo.DOSYALAR.GONDERICIADRESID = dbo.ADRES.ADRESID LEFT OUTER JOIN "
           u"dbo.BANKALAR ON dbo.DOSYALAR.BANKAKODU = dbo.BANKALAR.KODU ON "
           u"dbo.REJIMKODLARI.KODU = dbo.DOSYALAR.REJIMKODU ON "
           u"dbo.ULKELER.KODU = dbo.DOSYALAR.CIKISULKEKODU LEFT OUTER JOIN "
           u"dbo.GUMRUKLER ON dbo.DOSYALAR.GONDERILENGUMRUKKODU = dbo.GUMRUKLER.KODU LEFT OUTER "
           u"JOIN "
           u"dbo.ADRES ADRES_1 ON dbo.DOSYALAR.ALICIADRESID = ADRES_1.ADRESID "_s;
}

QString SqlServerDialect::namedExpression(const QString &alias, const QString &expression) const
{
    // For alias "Gun" and expression "x" this gives "[Gun]=x", T-SQL's alias-first form.
    return u'[' + alias + u"]="_s + expression;
}

QString SqlServerDialect::daysUntilToday(const QString &column) const
{
    // DATEDIFF counts day boundaries crossed, so the time of day stored in the column does not
    // change the result.
    return u"DATEDIFF(day, "_s + column + u", getdate())"_s;
}

QString SqlServerDialect::yearText(const QString &column) const
{
    // Style 112 formats the date as yyyymmdd, so its first four characters are the year.
    return u"substring(convert(varchar(8),"_s + column + u",112),1,4)"_s;
}

QString SqlServerDialect::dateText(const QString &column) const
{
    return u"CONVERT(VARCHAR(8),"_s + column + u",112)"_s;
}

QString SqlServerDialect::selectTop(int count, const QString &columns, const QString &rest) const
{
    // selectTop(10, "A", "T") gives "SELECT TOP 10 A FROM T".
    return u"SELECT TOP "_s + QString::number(count) + u' ' + columns + u" FROM "_s + rest;
}

QString SqlServerDialect::missingColumnMessage(const QString &column) const
{
    return u"Invalid column name '"_s + column + u"'."_s;
}

// The server's Turkish_CI_AS collation already sorts names as the office expects.
QString SqlServerDialect::nameOrder(const QString &column) const
{
    return column;
}

// SQLite has no nested join block; the same rows come from the inner join followed by one
// left join per lookup table.
QString SqliteDialect::declarationJoins() const
{
    return u"FROM dbo.KALEMLER INNER JOIN "
           u"dbo.DOSYALAR ON dbo.KALEMLER.DOSYAID = dbo.DOSYALAR.DOSYAID LEFT OUTER JOIN "
           u"dbo.ADRES ON dbo.DOSYALAR.GONDERICIADRESID = dbo.ADRES.ADRESID LEFT OUTER JOIN "
           u"dbo.BANKALAR ON dbo.DOSYALAR.BANKAKODU = dbo.BANKALAR.KODU LEFT OUTER JOIN "
           u"dbo.REJIMKODLARI ON dbo.REJIMKODLARI.KODU = dbo.DOSYALAR.REJIMKODU LEFT OUTER JOIN "
           u"dbo.ULKELER ON dbo.ULKELER.KODU = dbo.DOSYALAR.CIKISULKEKODU LEFT OUTER JOIN "
           u"dbo.GUMRUKLER ON dbo.DOSYALAR.GONDERILENGUMRUKKODU = dbo.GUMRUKLER.KODU LEFT OUTER "
           u"JOIN "
           u"dbo.ADRES ADRES_1 ON dbo.DOSYALAR.ALICIADRESID = ADRES_1.ADRESID "_s;
}

QString SqliteDialect::namedExpression(const QString &alias, const QString &expression) const
{
    // The same example yields "x AS [Gun]"; SQLite accepts the bracketed identifier.
    return expression + u" AS ["_s + alias + u']';
}

// date() drops any time, and the today text has no time, so both sides are taken at midnight and
// the difference is a whole number of days, returned as a real.
QString SqliteDialect::daysUntilToday(const QString &column) const
{
    // The clock's today, registered on the connection, so that tests can fix the day.
    return u"(julianday("_s + QLatin1StringView(SqliteExtensions::kToday) +
           u"()) - julianday(date("_s + column + u")))"_s;
}

QString SqliteDialect::yearText(const QString &column) const
{
    // %Y gives the four-digit year, the same text the server's style-112 prefix gives.
    return u"strftime('%Y', "_s + column + u')';
}

QString SqliteDialect::dateText(const QString &column) const
{
    return u"strftime('%Y%m%d', "_s + column + u')';
}

QString SqliteDialect::selectTop(int count, const QString &columns, const QString &rest) const
{
    // LIMIT follows rest, so any ORDER BY inside rest is applied before the rows are cut.
    return u"SELECT "_s + columns + u" FROM "_s + rest + u" LIMIT "_s + QString::number(count);
}

QString SqliteDialect::missingColumnMessage(const QString &column) const
{
    return u"no such column: "_s + column;
}

QString SqliteDialect::nameOrder(const QString &column) const
{
    // Relies on the collation registered under this name by addSqliteExtensions; on a connection
    // without it, SQLite rejects the statement.
    return column + u" COLLATE "_s + QLatin1StringView(SqliteExtensions::kTurkishCollation);
}
