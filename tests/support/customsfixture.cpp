/*
 * Builds a customs database file in the fixture's own directory, opens it under a fresh
 * connection, and fills it with parameterised INSERTs. Declarations, their items and lookup rows
 * go in through insert(), which aborts the test on any failure. Reads go through scalar(), which
 * the attachment-slot helpers use to fetch one column at a time.
 */
#include "customsfixture.h"

#include "db/customsschema.h"

#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

CustomsFixture::CustomsFixture(int attachmentColumns)
{
    // Left unopened if the schema cannot be created; m_db stays unset.
    m_path = m_dir.filePath(u"DoraxDB.sqlite"_s);
    if (!createCustomsDatabaseFile(m_path, attachmentColumns))
        return;
    // A UUID suffix gives every fixture its own connection name, so several can be open together.
    m_db = std::make_unique<Database>(u"fixture-"_s + QUuid::createUuid().toString());
    // A throwaway database: no waiting for the disk after each row.
    m_ok = m_db->open(settings(), 0) && m_db->execute(u"PRAGMA dbo.synchronous = OFF"_s);
}

void CustomsFixture::insert(const QString &table, const QVariantMap &row)
{
    QStringList marks;
    // One placeholder per column: {A: 1, B: 2} becomes INSERT INTO dbo.T (A, B) VALUES (?, ?).
    for (qsizetype i = 0; i < row.size(); ++i)
        marks.append(u"?"_s);
    const QString sql = u"INSERT INTO dbo."_s + table + u" ("_s + row.keys().join(u", "_s) +
                        u") VALUES ("_s + marks.join(u", "_s) + u')';
    // QVariantMap keeps its keys sorted, so keys() and values() come out in the same order and
    // each value meets its column.
    const auto done = m_db->execute(sql, row.values());
    if (!done)
        qFatal("fixture insert failed: %s", qPrintable(done.failure().description));
}

void CustomsFixture::addDeclaration(int id, int year, int number, const QVariant &date, int items,
                                    const QVariantMap &extra)
{
    QVariantMap row{{u"DOSYAID"_s, id},
                    {u"DOSYAYIL"_s, year},
                    {u"DOSYANO"_s, number},
                    {u"EVRAKTARIHI"_s, date},
                    {u"REFERANSNUMARASI"_s, u"REF-"_s + QString::number(id)},
                    {u"BEYANTURU"_s, u"IM"_s},
                    {u"TESCILALABILIR"_s, 0},
                    {u"KAPADEDI"_s, 10}};
    // Extra columns override the defaults of the same name, because insert replaces the existing
    // key.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    insert(u"DOSYALAR"_s, row);
    // Items are numbered from 1; with items at 0 the declaration has none.
    for (int item = 1; item <= items; ++item)
        addItem(id, item, u"8471300000"_s, u"Kalem "_s + QString::number(item));
}

void CustomsFixture::addItem(int declarationId, int itemNo, const QString &gtip,
                             const QString &description)
{
    insert(u"KALEMLER"_s, {{u"DOSYAID"_s, declarationId},
                           {u"KALEMNO"_s, itemNo},
                           {u"GTIP"_s, gtip},
                           {u"KAPESYATANIMI"_s, description}});
}

void CustomsFixture::addLookups()
{
    insert(u"ADRES"_s, {{u"ADRESID"_s, 1}, {u"ADI"_s, u"Anadolu Tekstil A.Ş."_s}});
    insert(u"ADRES"_s, {{u"ADRESID"_s, 2}, {u"ADI"_s, u"Zeytin Gıda Ltd. Şti."_s}});
    insert(u"ADRES"_s, {{u"ADRESID"_s, 3}, {u"ADI"_s, u"Bremen Handels GmbH"_s}});
    insert(u"BANKALAR"_s, {{u"KODU"_s, u"0010"_s}, {u"ADI"_s, u"Ziraat Bankası"_s}});
    insert(u"ULKELER"_s, {{u"KODU"_s, u"DE"_s}, {u"ADI"_s, u"Almanya"_s}});
    insert(u"REJIMKODLARI"_s, {{u"KODU"_s, u"4000"_s}, {u"ADI"_s, u"Serbest dolaşıma giriş"_s}});
    insert(u"GUMRUKLER"_s, {{u"KODU"_s, u"340100"_s}, {u"ADI"_s, u"İstanbul Gümrük Müdürlüğü"_s}});
}

QVariant CustomsFixture::scalar(const QString &sql, const QVariantList &values)
{
    const auto rows = m_db->query(sql, values);
    // A failed query and an empty result both give an invalid QVariant.
    if (!rows || rows->isEmpty())
        return {};
    return rows->value(0, 0);
}

QVariant CustomsFixture::slot(int declarationId, int slot)
{
    // The column name is built into the SQL text; only the id is bound.
    return scalar(u"SELECT "_s + attachmentColumn(slot) + u" FROM DOSYALAR WHERE DOSYAID = ?"_s,
                  {declarationId});
}

QVariantList CustomsFixture::slotValues(int declarationId)
{
    QVariantList values;
    // Always reads slots 1 through 9, whatever count the fixture was built with.
    for (int slot = 1; slot <= 9; ++slot)
        values.append(this->slot(declarationId, slot));
    return values;
}

QStringList CustomsFixture::recordedPaths(int declarationId)
{
    QStringList paths;
    for (const QVariant &value : slotValues(declarationId)) {
        // Null and empty slots are skipped; the rest keep slot order.
        if (!value.toString().isEmpty())
            paths.append(value.toString());
    }
    return paths;
}

QVariant sqlDate(const QDate &date)
{
    // Dates go in as text with the time fixed at midnight.
    return date.toString(u"yyyy-MM-dd 00:00:00"_s);
}
