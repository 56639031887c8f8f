/*
 * Builds the SQL statements this system sends to the customs database, and reads declaration
 * details in batches. The list head and the detail head share the dialect's joins, so one
 * declaration's columns come out the same in the list and in the detail view. The detail, slot and
 * recording statements bind their keys or patterns as values. readDetails filters and
 * de-duplicates the keys, sends them kDetailsPerRequest at a time through detailsStatement, and
 * splits each result by its ID column. The column names of the attachment slots always come from
 * attachmentColumn.
 */
#include "statements.h"

#include "db/customsschema.h"
#include "platform/sqldialect.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString declarationListHead(const SqlDialect &dialect)
{
    // The status column goes through the dialect because its alias contains a dot; a plain alias
    // would not survive every database's quoting rules.
    return u"SELECT DISTINCT dbo.DOSYALAR.DOSYAID as ID,  dbo.DOSYALAR.DOSYANO AS [Dosya No], "
           u"dbo.ADRES.ADI AS [Gönderen / İhracatçı], ADRES_1.ADI AS Alıcı, "
           u"dbo.DOSYALAR.BEYANTURU as [B.Tür],dbo.DOSYALAR.REJIMKODU as [Rej.Kodu],"
           u"dbo.DOSYALAR.EVRAKTARIHI as [Evrak Tarih],dbo.DOSYALAR.TESCILTARIHI as [Tesc.Tarih],"
           u"dbo.DOSYALAR.TESCILNO as [Tescil No],"_s +
           dialect.namedExpression(u"Tesc.Durumu"_s,
                                   u"case dbo.DOSYALAR.TESCILALABILIR when 0 then 'Tescil "
                                   u"Edilmemiş' when 1 then 'Tescil Edildi' end"_s) +
           u" ,"
           u"dbo.DOSYALAR.KAPADEDI as [Kap.Ad.]"_s +
           dialect.declarationJoins();
}

QStringList declarationListTitles()
{
    // Titles, widths and the indexes in declarationListWidestTexts are parallel: entry i of each
    // describes the i-th selected column, so adding a column to the head means adding it to all
    // three.
    return {u"ID"_s,          u"Dosya No"_s,   u"Gönderen / İhracatçı"_s,
            u"Alıcı"_s,       u"B.Tür"_s,      u"Rej.Kodu"_s,
            u"Evrak Tarih"_s, u"Tesc.Tarih"_s, u"Tescil No"_s,
            u"Tesc.Durumu"_s, u"Kap.Ad."_s};
}

QList<int> declarationListWidths()
{
    return {500, 800, 1600, 1500, 500, 700, 950, 950, 1550, 1300, 700};
}

QHash<int, QString> declarationListWidestTexts()
{
    // Keys are column indexes into the list above: 0 is ID and 1 is Dosya No.
    return {{0, u"999999"_s}, {1, u"999999"_s}};
}

namespace {

QString detailHead(const SqlDialect &dialect)
{
    // The nine attachment columns are named here in slot order. A detail row therefore needs all
    // nine columns to exist, which the start-up column check ensures.
    return u"SELECT dbo.DOSYALAR.DOSYAID AS ID, dbo.DOSYALAR.DOSYAYIL,dbo.DOSYALAR.DOSYANO, "
           u"dbo.DOSYALAR.REFERANSNUMARASI, dbo.DOSYALAR.ALICIADRESID, dbo.DOSYALAR.GONDERICIADRESID,"
           u" dbo.ADRES.ADI AS GONDERICI_ADI, ADRES_1.ADI AS ALICI_ADI, dbo.DOSYALAR.BRUTAGIRLIK, "
           u"dbo.DOSYALAR.NETAGIRLIK,"
           u" dbo.DOSYALAR.KAPADEDI, dbo.DOSYALAR.CIKISULKEKODU, dbo.ULKELER.ADI AS CIKISULKEADI, "
           u"dbo.DOSYALAR.BANKAKODU,"
           u" dbo.BANKALAR.ADI AS BANKAADI, dbo.DOSYALAR.REJIMKODU, dbo.REJIMKODLARI.ADI AS REJIMADI, "
           u"dbo.DOSYALAR.GONDERILENGUMRUKKODU,"
           u" dbo.GUMRUKLER.ADI AS GUMRUKADI, dbo.DOSYALAR.EVRAKTARIHI AS BEYANNAMETARIHI, "
           u"dbo.DOSYALAR.FATURATUTARI,"
           u" dbo.DOSYALAR.FATURADK ,dbo.DOSYALAR.TESCILNO, "
           u"dbo.DOSYALAR.Pdfpath,dbo.DOSYALAR.Pdfpath2,"
           u"dbo.DOSYALAR.Pdfpath3,dbo.DOSYALAR.Pdfpath4,dbo.DOSYALAR.Pdfpath5,dbo.DOSYALAR.Pdfpath6,"
           u"dbo.DOSYALAR.Pdfpath7,dbo.DOSYALAR.Pdfpath8,dbo.DOSYALAR.Pdfpath9, dbo.KALEMLER.GTIP, "
           u"dbo.KALEMLER.KAPESYATANIMI "_s +
           dialect.declarationJoins();
}

} // namespace

Statement detailStatement(const SqlDialect &dialect, const QString &dosyaId)
{
    // The key is bound, not spliced into the SQL, so it reaches the database exactly as given.
    return {detailHead(dialect) + u" WHERE dbo.DOSYALAR.DOSYAID = ?"_s, {dosyaId}};
}

Statement detailsStatement(const SqlDialect &dialect, const QStringList &dosyaIds)
{
    Statement statement{detailHead(dialect) + u" WHERE dbo.DOSYALAR.DOSYAID IN ("_s, {}};
    // One placeholder per key, e.g. {"5", "9"} gives "IN (?, ?)" with values "5" and "9" in that
    // order.
    for (qsizetype i = 0; i < dosyaIds.size(); ++i) {
        statement.sql += i == 0 ? u"?"_s : u", ?"_s;
        statement.values.append(dosyaIds.at(i));
    }
    statement.sql += u')';
    return statement;
}

bool isPlainKey(const QString &dosyaId)
{
    // Accepts the text an integer column reads back as: "0" or one to nine digits without a
    // leading zero. "42" passes; "042", " 42" and a ten-digit key do not. Nine digits also keep
    // the value inside a 32-bit integer.
    static const QRegularExpression plain(u"^(0|[1-9][0-9]{0,8})$"_s);
    return plain.match(dosyaId).hasMatch();
}

Result<QHash<QString, ResultSet>> readDetails(const Database &db, const QStringList &dosyaIds)
{
    QStringList keys;
    // Keys are filtered to this form because results are grouped by the ID text the database
    // returns, and a key like "042" would never find its rows. Duplicates are dropped and
    // first-seen order is kept.
    for (const QString &id : dosyaIds) {
        if (isPlainKey(id) && !keys.contains(id))
            keys.append(id);
    }
    QHash<QString, ResultSet> details;
    // Keys are sent in batches, e.g. 250 keys make three requests of 100, 100 and 50. Any failed
    // request ends the read with its failure, and the details gathered so far are discarded.
    for (qsizetype from = 0; from < keys.size(); from += kDetailsPerRequest) {
        const auto rows = db.query(detailsStatement(db.dialect(), keys.mid(from, kDetailsPerRequest)));
        if (!rows)
            return rows.failure();
        // Each declaration's rows (one per item line), in the order they came.
        const qsizetype id = rows->columnIndex(u"ID");
        // Row indexes are collected per ID so that each declaration's rows keep the order the
        // result gave them, even when other declarations' rows lie between them.
        QHash<QString, std::vector<qsizetype>> rowsOf;
        for (qsizetype row = 0; row < rows->rowCount(); ++row)
            rowsOf[cellText(rows->value(row, id)).trimmed()].push_back(row);
        // Each key appears in only one batch after de-duplication, so each insert adds a new entry
        // rather than replacing one.
        for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it)
            details.insert(it.key(), rows->rows(it.value()));
    }
    return details;
}

Statement slotStatement(const QString &column, const QString &dosyaId)
{
    // The column name is concatenated into the SQL and must be one of attachmentColumn's names;
    // only the key is bound.
    return {u"SELECT "_s + column + u" FROM DOSYALAR WHERE DOSYAID = ?"_s, {dosyaId}};
}

Statement slotsStatement(const QString &dosyaId)
{
    QStringList columns;
    for (int slot = 1; slot <= 9; ++slot)
        columns.append(attachmentColumn(slot));
    return {u"SELECT "_s + columns.join(u", "_s) + u" FROM DOSYALAR WHERE DOSYAID = ?"_s,
            {dosyaId}};
}

Statement recordingDeclarationsStatement(const QString &fileName)
{
    // "!" escapes the wildcards of both databases ("%", "_", and SQL Server's "[").
    QString escaped;
    for (const QChar c : fileName) {
        // With "!" as the escape character, "a_b.pdf" becomes "a!_b.pdf", so "_" matches only an
        // underscore and not any single character.
        if (c == u'!' || c == u'%' || c == u'_' || c == u'[')
            escaped += u'!';
        escaped += c;
    }
    // The leading "%" lets any folder come before the name, so any stored value ending in the name
    // matches. Telling a real match from a longer name with the same ending is left to the caller.
    const QString pattern = u'%' + escaped;
    Statement statement;
    QStringList columns;
    QStringList conditions;
    for (int slot = 1; slot <= 9; ++slot) {
        columns.append(attachmentColumn(slot));
        // Each condition has its own placeholder, so the same pattern is appended once per column
        // to keep the values aligned with the nine ORed conditions.
        conditions.append(attachmentColumn(slot) + u" LIKE ? ESCAPE '!'"_s);
        statement.values.append(pattern);
    }
    statement.sql = u"SELECT DOSYAID, DOSYAYIL, DOSYANO, "_s + columns.join(u", "_s) +
                    u" FROM DOSYALAR WHERE "_s + conditions.join(u" OR "_s);
    return statement;
}

Statement recordedSlotsStatement()
{
    QStringList columns;
    QStringList filled;
    for (int slot = 1; slot <= 9; ++slot) {
        columns.append(attachmentColumn(slot));
        // "<> ''" is not true for NULL, so a slot that is NULL or an empty string does not select
        // the row; only a slot holding text does.
        filled.append(attachmentColumn(slot) + u" <> ''"_s);
    }
    return {u"SELECT DOSYAID, DOSYAYIL, DOSYANO, "_s + columns.join(u", "_s) +
                u" FROM DOSYALAR WHERE "_s + filled.join(u" OR "_s),
            {}};
}
