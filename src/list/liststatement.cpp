/*
 * Turns the list filter into the main list statement. The year is bound as a "?" parameter, and
 * the date window, archive filter, ORDER BY and direction are added to the text. Each filter
 * string must match an entry of dateWindows(), sortKeys() or sortDirections() exactly; an unknown
 * text adds no clause.
 */
#include "liststatement.h"

#include "db/statements.h"
#include "platform/sqldialect.h"

using namespace Qt::StringLiterals;

QStringList dateWindows()
{
    return {u"Son 30 gün"_s, u"Son 60 gün"_s, u"Tüm yıl"_s};
}

QStringList sortKeys()
{
    return {u"Dosya No"_s,   u"Gönderen / İhracatçı"_s, u"Alıcı"_s,
            u"Rejim Kodu"_s, u"Tescil Tarihi"_s,        u"Evrak Tarihi"_s};
}

QStringList sortDirections()
{
    return {u"Büyükten Küçüğe"_s, u"Küçükten Büyüğe"_s};
}

Statement listStatement(const SqlDialect &dialect, const ListFilter &filter)
{
    const QString date = u"dbo.DOSYALAR.EVRAKTARIHI"_s;
    Statement statement;
    QString &sql = statement.sql;
    // The first value bound is the working year.
    sql = declarationListHead(dialect) + u" WHERE dbo.DOSYALAR.DOSYAYIL=?"_s;
    statement.values.append(filter.year);

    if (filter.window == u"Son 30 gün"_s) {
        sql += u" and "_s + dialect.daysUntilToday(date) + u" < 30 "_s;
    } else if (filter.window == u"Son 60 gün"_s) {
        sql += u" and "_s + dialect.daysUntilToday(date) + u" < 60 "_s;
    } else if (filter.window == u"Tüm yıl"_s) {
        // "Tüm yıl" binds the year a second time, against the year of the document date, so values
        // then holds two entries.
        sql += u" and "_s + dialect.yearText(date) + u"= ?"_s;
        statement.values.append(filter.year);
    }

    if (!filter.showArchived)
        sql += u" and  Pdfpath is null "_s;

    const QStringList orderBy = {
        u" ORDER BY dbo.DOSYALAR.DOSYANO "_s,
        u" ORDER BY "_s + dialect.nameOrder(u"ADRES.ADI"_s),
        u" ORDER BY "_s + dialect.nameOrder(u"ADRES_1.ADI"_s),
        u" ORDER BY dbo.DOSYALAR.REJIMKODU"_s,
        u" ORDER BY dbo.DOSYALAR.TESCILTARIHI"_s,
        u" ORDER BY dbo.DOSYALAR.EVRAKTARIHI"_s,
    };
    // orderBy runs parallel to sortKeys(). For example, "Alıcı" is index 2 and orders by
    // ADRES_1.ADI.
    const qsizetype key = sortKeys().indexOf(filter.sortKey);
    if (key >= 0)
        sql += orderBy.at(key);

    if (filter.direction == u"Büyükten Küçüğe"_s)
        sql += u" DESC"_s;
    else if (filter.direction == u"Küçükten Büyüğe"_s)
        sql += u" ASC"_s;
    return statement;
}
