/*
 * Checks the statement that listStatement builds for the main list from a working year, a time
 * window, the archive choice, a sort key and a direction. For SQL Server, the exact text after the
 * shared head and the bound values are compared, and a year containing a quote stays out of the
 * text. For SQLite, the statement runs against a customs fixture to show which declarations appear
 * and in what order. Those cases cover window edges on awkward days, archived rows, null dates,
 * declarations without items, Turkish name order, and the column titles and cell texts the panel
 * shows. Days come from a fixed clock, so results do not depend on when the tests run.
 */
#include "customsfixture.h"
#include "list/liststatement.h"
#include "platform/clock.h"
#include "platform/resultset.h"
#include "sqlservertexts.h"

#include "turkishorder.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The shared start of every SQL Server list statement; each case compares only what follows it.
const QString &kHead = sqlserver::kListHead;

// Counts back from Clock::today(), so it follows the fixed clock in force: the class's 18 June
// 2025, or one a test sets up itself.
QDate daysAgo(int days)
{
    return Clock::today().addDays(-days);
}

// The ids of the main list's rows for a filter of the working year `year`.
QList<int> listedIds(CustomsFixture &customs, int year, const QString &window, bool archived,
                     const QString &key, const QString &direction)
{
    // A failed query logs a warning and gives an empty list, so the comparison that follows fails
    // with the reason in the log.
    const auto rows = customs.db().query(listStatement(
        customs.db().dialect(), {QString::number(year), window, archived, key, direction}));
    if (!rows)
        qWarning() << rows.failure().description;
    QList<int> result;
    // The rows check in the loop condition keeps a failed result from being read.
    for (qsizetype row = 0; rows && row < rows->rowCount(); ++row)
        result.append(rows->value(row, 0).toInt());
    return result;
}

} // namespace

class TestListStatement : public QObject
{
    Q_OBJECT

    // A day well inside its year; the windows' edges get days of their own below.
    const FixedClock m_clock{QDate(2025, 6, 18)};

private slots:
    void sqlServerText_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QVariantList>("values");
        // Every case binds year 2010 to the file-year placeholder; tail is all the text after the
        // head.
        const QString where = u" WHERE dbo.DOSYALAR.DOSYAYIL=?"_s;
        // Without archive the statement adds Pdfpath is null. A window becomes a DATEDIFF in days
        // against the server's date, strictly below the window length.
        QTest::newRow("30 days, not archived, file number, descending")
            << u"Son 30 gün"_s << false << u"Dosya No"_s << u"Büyükten Küçüğe"_s
            << where + u" and DATEDIFF(day, dbo.DOSYALAR.EVRAKTARIHI, getdate()) < 30 "
                       u" and  Pdfpath is null "
                       u" ORDER BY dbo.DOSYALAR.DOSYANO "
                       u" DESC"_s
            << QVariantList{u"2010"_s};
        // Sender sorts by ADRES.ADI and recipient by ADRES_1.ADI, the second join on the address
        // table.
        QTest::newRow("60 days, archived, sender, ascending")
            << u"Son 60 gün"_s << true << u"Gönderen / İhracatçı"_s << u"Küçükten Büyüğe"_s
            << where + u" and DATEDIFF(day, dbo.DOSYALAR.EVRAKTARIHI, getdate()) < 60 "
                       u" ORDER BY ADRES.ADI ASC"_s
            << QVariantList{u"2010"_s};
        // The whole year compares the first four characters of the document date in yyyymmdd form
        // with a second placeholder, so 2010 is bound twice.
        QTest::newRow("whole year binds the year twice")
            << u"Tüm yıl"_s << false << u"Alıcı"_s << u"Büyükten Küçüğe"_s
            << where + u" and substring(convert(varchar(8),dbo.DOSYALAR.EVRAKTARIHI,112),1,4)= ?"
                       u" and  Pdfpath is null "
                       u" ORDER BY ADRES_1.ADI DESC"_s
            << QVariantList{u"2010"_s, u"2010"_s};
        QTest::newRow("regime")
            << u"Tüm yıl"_s << true << u"Rejim Kodu"_s << u"Küçükten Büyüğe"_s
            << where + u" and substring(convert(varchar(8),dbo.DOSYALAR.EVRAKTARIHI,112),1,4)= ?"
                       u" ORDER BY dbo.DOSYALAR.REJIMKODU ASC"_s
            << QVariantList{u"2010"_s, u"2010"_s};
        QTest::newRow("registration date")
            << u"Son 30 gün"_s << true << u"Tescil Tarihi"_s << u"Büyükten Küçüğe"_s
            << where + u" and DATEDIFF(day, dbo.DOSYALAR.EVRAKTARIHI, getdate()) < 30 "
                       u" ORDER BY dbo.DOSYALAR.TESCILTARIHI DESC"_s
            << QVariantList{u"2010"_s};
        QTest::newRow("document date")
            << u"Son 30 gün"_s << true << u"Evrak Tarihi"_s << u"Küçükten Büyüğe"_s
            << where + u" and DATEDIFF(day, dbo.DOSYALAR.EVRAKTARIHI, getdate()) < 30 "
                       u" ORDER BY dbo.DOSYALAR.EVRAKTARIHI ASC"_s
            << QVariantList{u"2010"_s};
    }
    void sqlServerText()
    {
        QFETCH(QString, window);
        QFETCH(bool, archived);
        QFETCH(QString, key);
        QFETCH(QString, direction);
        QFETCH(QString, tail);
        QFETCH(QVariantList, values);
        const Statement statement =
            listStatement(SqlServerDialect(), {u"2010"_s, window, archived, key, direction});
        QCOMPARE(statement.sql, kHead + tail);
        QCOMPARE(statement.values, values);
    }

    // The quote and the OR reach only the bound values, never the statement text.
    void aYearWithAQuoteStaysAValue()
    {
        const Statement statement =
            listStatement(SqlServerDialect(), {u"2010' OR '1'='1"_s, u"Tüm yıl"_s, true,
                                               u"Dosya No"_s, u"Büyükten Küçüğe"_s});
        QVERIFY(!statement.sql.contains(u"OR '1'"_s));
        QCOMPARE(statement.values.first().toString(), u"2010' OR '1'='1"_s);
    }

    // The rows SQLite gives for the cases a clerk would notice.
    void sqliteRows()
    {
        CustomsFixture customs;
        QVERIFY(customs.ok());
        customs.addLookups();
        // The class clock makes this 2025, with today 18 June.
        const int year = Clock::today().year();
        // 1: three items, listed once. 2: no items, never listed.
        customs.addDeclaration(1, year, 1, sqlDate(daysAgo(1)), 3,
                               {{u"GONDERICIADRESID"_s, 2}, {u"ALICIADRESID"_s, 3}});
        customs.addDeclaration(2, year, 2, sqlDate(daysAgo(1)), 0);
        // 3 and 4: 29 and 30 days ago. 5: in the future. 6: no date.
        customs.addDeclaration(3, year, 3, sqlDate(daysAgo(29)), 1,
                               {{u"GONDERICIADRESID"_s, 1}, {u"ALICIADRESID"_s, 2}});
        customs.addDeclaration(4, year, 4, sqlDate(daysAgo(30)), 1);
        customs.addDeclaration(5, year, 5, sqlDate(Clock::today().addDays(3)), 1);
        customs.addDeclaration(6, year, 6, QVariant(), 1);
        // 7: archived by an emptied first slot. 8: archived.
        customs.addDeclaration(7, year, 7, sqlDate(daysAgo(2)), 1, {{u"Pdfpath"_s, u""_s}});
        customs.addDeclaration(8, year, 8, sqlDate(daysAgo(2)), 1,
                               {{u"Pdfpath"_s, u"/a/b.pdf"_s}, {u"TESCILALABILIR"_s, 1}});
        // 9: of this file year, dated in the next year. 10: of last year.
        customs.addDeclaration(9, year, 9, sqlDate(QDate(year + 1, 1, 2)), 1);
        customs.addDeclaration(10, year - 1, 10, sqlDate(QDate(year - 1, 6, 1)), 1);

        const auto ids = [&](const QString &window, bool archived, const QString &key,
                             const QString &direction) {
            return listedIds(customs, year, window, archived, key, direction);
        };
        // For 30 days without archive, 4 drops out at exactly 30 days, 6 for its null date, 7 and
        // 8 as archived, 10 for its file year and 2 for lacking items. 5 and 9 lie ahead of today
        // and stay.
        QCOMPARE(ids(u"Son 30 gün"_s, false, u"Dosya No"_s, u"Küçükten Büyüğe"_s),
                 (QList<int>{1, 3, 5, 9}));
        // With archive on, 7 and 8 return, and descending file numbers put 9 first.
        QCOMPARE(ids(u"Son 30 gün"_s, true, u"Dosya No"_s, u"Büyükten Küçüğe"_s),
                 (QList<int>{9, 8, 7, 5, 3, 1}));
        // The 60-day window takes in 4 as well.
        QCOMPARE(ids(u"Son 60 gün"_s, false, u"Dosya No"_s, u"Küçükten Büyüğe"_s),
                 (QList<int>{1, 3, 4, 5, 9}));
        // The whole year keeps to dates of the working year.
        QCOMPARE(ids(u"Tüm yıl"_s, true, u"Dosya No"_s, u"Küçükten Büyüğe"_s).contains(9), false);
        // 30 days before 18 June is 19 May, still in 2025, so 4 is in the whole year; 6, with no
        // date, matches no year.
        QVERIFY(ids(u"Tüm yıl"_s, true, u"Dosya No"_s, u"Küçükten Büyüğe"_s).contains(4));
        QVERIFY(!ids(u"Tüm yıl"_s, true, u"Dosya No"_s, u"Küçükten Büyüğe"_s).contains(6));
        // Sender and recipient sort by their names, descending: senders Zeytin (1) then
        // Anadolu (3); recipients Zeytin (3) then Bremen (1).
        QCOMPARE(
            ids(u"Son 30 gün"_s, false, u"Gönderen / İhracatçı"_s, u"Büyükten Küçüğe"_s).mid(0, 2),
            (QList<int>{1, 3}));
        // Only the first two rows are compared, those of 1 and 3, which are the ones with both
        // parties set.
        QCOMPARE(ids(u"Son 30 gün"_s, false, u"Alıcı"_s, u"Büyükten Küçüğe"_s).mid(0, 2),
                 (QList<int>{3, 1}));
    }

    // The windows on the days where date arithmetic goes wrong: the turn of the year and a leap
    // day. Rows lie 0, 29, 30, 59 and 60 days back, one day ahead, and on the year's edges.
    void sqliteWindowsOnEdgeDays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<int>>("last30");
        QTest::addColumn<QList<int>>("last60");
        QTest::addColumn<QList<int>>("wholeYear");
        // Ids 1 to 8 hold today, 29, 30, 59 and 60 days back, tomorrow, 1 January and the previous
        // 31 December. On 18 June 2025 the 30-day window keeps today, 29 days back and tomorrow.
        // The 60-day window adds 30 and 59, and the whole year drops only the previous December.
        QTest::newRow("mid-year") << QDate(2025, 6, 18) << QList<int>{1, 2, 6}
                                  << QList<int>{1, 2, 3, 4, 6} << QList<int>{1, 2, 3, 4, 5, 6, 7};
        // On 1 January 2026, ids 7 and 8 are today and yesterday, so both fall in the short
        // windows. The whole year holds just today, tomorrow and 1 January.
        QTest::newRow("1 January") << QDate(2026, 1, 1) << QList<int>{1, 2, 6, 7, 8}
                                   << QList<int>{1, 2, 3, 4, 6, 7, 8} << QList<int>{1, 6, 7};
        // On 29 February 2024, 59 days back is 1 January, the same day as id 7, and 60 days back
        // is 31 December 2023, like id 8.
        QTest::newRow("29 February")
            << QDate(2024, 2, 29) << QList<int>{1, 2, 6} << QList<int>{1, 2, 3, 4, 6, 7}
            << QList<int>{1, 2, 3, 4, 6, 7};
        // On 31 December tomorrow falls in the next year, so 6 leaves the whole year.
        QTest::newRow("31 December") << QDate(2025, 12, 31) << QList<int>{1, 2, 6}
                                     << QList<int>{1, 2, 3, 4, 6} << QList<int>{1, 2, 3, 4, 5, 7};
    }
    void sqliteWindowsOnEdgeDays()
    {
        QFETCH(QDate, today);
        QFETCH(QList<int>, last30);
        QFETCH(QList<int>, last60);
        QFETCH(QList<int>, wholeYear);
        // daysAgo counts from this day while this clock lives.
        const FixedClock clock(today);
        CustomsFixture customs;
        QVERIFY(customs.ok());
        const int year = today.year();
        const QList<QDate> dates = {
            today,       daysAgo(29),      daysAgo(30),       daysAgo(59),
            daysAgo(60), today.addDays(1), QDate(year, 1, 1), QDate(year - 1, 12, 31)};
        // Every declaration has the working year as its file year, so only the dates decide;
        // archive is on in the query so Pdfpath plays no part.
        for (int id = 1; id <= int(dates.size()); ++id)
            customs.addDeclaration(id, year, id, sqlDate(dates.at(id - 1)));
        const auto ids = [&](const QString &window) {
            return listedIds(customs, year, window, true, u"Dosya No"_s, u"Küçükten Büyüğe"_s);
        };
        QCOMPARE(ids(u"Son 30 gün"_s), last30);
        QCOMPARE(ids(u"Son 60 gün"_s), last60);
        QCOMPARE(ids(u"Tüm yıl"_s), wholeYear);
    }

    // Sender and recipient names sort in the Turkish alphabet, whatever their case, as on the
    // server: Ç after C, ı before i, I the capital of ı and İ that of i, Ö, Ş, Ü after O, S, U.
    void sqliteNamesInTurkishOrder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        const QString sender = u"Gönderen / İhracatçı"_s;
        const QString recipient = u"Alıcı"_s;
        // Column 2 holds the sender's name and column 3 the recipient's.
        QTest::newRow("sender, ascending") << sender << u"Küçükten Büyüğe"_s << 2 << false;
        QTest::newRow("sender, descending") << sender << u"Büyükten Küçüğe"_s << 2 << true;
        QTest::newRow("recipient, ascending") << recipient << u"Küçükten Büyüğe"_s << 3 << false;
        QTest::newRow("recipient, descending") << recipient << u"Büyükten Küçüğe"_s << 3 << true;
    }
    void sqliteNamesInTurkishOrder()
    {
        SKIP_WITHOUT_TURKISH_COLLATION();
        QFETCH(QString, key);
        QFETCH(QString, direction);
        QFETCH(int, column);
        QFETCH(bool, descending);
        const QStringList stored = {u"Şahin Otomotiv"_s, u"istanbul Kargo"_s, u"Cam Sanayi"_s,
                                    u"Zeytin Yağ"_s,     u"Işık Elektrik"_s,  u"Ömer Ticaret"_s,
                                    u"ılık Su"_s,        u"Uçar Metal"_s,     u"İzmir Lojistik"_s,
                                    u"Çelik Yapı"_s,     u"Sarı Nakliyat"_s,  u"Irmak Tekstil"_s,
                                    u"ümit Kimya"_s,     u"Orhan Gıda"_s};
        // Case does not split the list: ılık Su and Irmak Tekstil sit together, as do istanbul
        // Kargo and İzmir Lojistik.
        QStringList expected = {u"Cam Sanayi"_s,     u"Çelik Yapı"_s,     u"ılık Su"_s,
                                u"Irmak Tekstil"_s,  u"Işık Elektrik"_s,  u"istanbul Kargo"_s,
                                u"İzmir Lojistik"_s, u"Orhan Gıda"_s,     u"Ömer Ticaret"_s,
                                u"Sarı Nakliyat"_s,  u"Şahin Otomotiv"_s, u"Uçar Metal"_s,
                                u"ümit Kimya"_s,     u"Zeytin Yağ"_s};
        if (descending)
            std::reverse(expected.begin(), expected.end());

        CustomsFixture customs;
        QVERIFY(customs.ok());
        const int count = int(stored.size());
        // Addresses take ids 1 to 14 in the stored, unsorted order.
        for (int id = 1; id <= count; ++id)
            customs.insert(u"ADRES"_s, {{u"ADRESID"_s, id}, {u"ADI"_s, stored.at(id - 1)}});
        // Each party sends once and receives once, from another declaration than it sends in.
        for (int id = 1; id <= count; ++id)
            customs.addDeclaration(
                id, 2025, id, sqlDate(QDate(2025, 6, 2)), 1,
                {{u"GONDERICIADRESID"_s, id}, {u"ALICIADRESID"_s, count + 1 - id}});

        // The whole year with archive on lists all 14 declarations, each dated 2 June 2025.
        const auto rows = customs.db().query(
            listStatement(customs.db().dialect(), {u"2025"_s, u"Tüm yıl"_s, true, key, direction}));
        // The failure's description is read only when the query has failed.
        QVERIFY2(rows, qPrintable(rows ? QString() : rows.failure().description));
        QStringList names;
        for (qsizetype row = 0; row < rows->rowCount(); ++row)
            names.append(rows->value(row, column).toString());
        QCOMPARE(names, expected);
    }

    void sqliteColumnsAndCells()
    {
        CustomsFixture customs;
        QVERIFY(customs.ok());
        customs.addLookups();
        const int year = Clock::today().year();
        const QDate date = daysAgo(3);
        // Declaration 1 has file 45, two items, a registration number padded with spaces and no
        // registration date.
        customs.addDeclaration(1, year, 45, sqlDate(date), 2,
                               {{u"GONDERICIADRESID"_s, 1},
                                {u"ALICIADRESID"_s, 3},
                                {u"REJIMKODU"_s, u"4000"_s},
                                {u"TESCILNO"_s, u"  10340100IM000123 "_s},
                                {u"TESCILALABILIR"_s, 1},
                                {u"KAPADEDI"_s, 12}});
        // Declaration 2, file 46, has a null TESCILALABILIR.
        customs.addDeclaration(2, year, 46, sqlDate(date), 1, {{u"TESCILALABILIR"_s, QVariant()}});
        const auto rows = customs.db().query(
            listStatement(customs.db().dialect(), {QString::number(year), u"Son 30 gün"_s, false,
                                                   u"Dosya No"_s, u"Küçükten Büyüğe"_s}));
        QVERIFY(rows);
        // These are the header texts the panel's tests find columns by.
        QCOMPARE(rows->columns(),
                 (QStringList{u"ID"_s, u"Dosya No"_s, u"Gönderen / İhracatçı"_s, u"Alıcı"_s,
                              u"B.Tür"_s, u"Rej.Kodu"_s, u"Evrak Tarih"_s, u"Tesc.Tarih"_s,
                              u"Tescil No"_s, u"Tesc.Durumu"_s, u"Kap.Ad."_s}));
        QStringList first;
        for (int column = 0; column < rows->columnCount(); ++column)
            first.append(cellText(rows->value(0, column)));
        // The registration number comes back trimmed, the unset registration date as an empty
        // cell, TESCILALABILIR 1 as Tescil Edildi, and the document date as dd.MM.yyyy.
        QCOMPARE(first,
                 (QStringList{u"1"_s, u"45"_s, u"Anadolu Tekstil A.Ş."_s, u"Bremen Handels GmbH"_s,
                              u"IM"_s, u"4000"_s, date.toString(u"dd.MM.yyyy"_s), u""_s,
                              u"10340100IM000123"_s, u"Tescil Edildi"_s, u"12"_s}));
        // Row 1 is file 46 in ascending order; its null TESCILALABILIR gives an empty status,
        // neither of the two texts.
        QCOMPARE(cellText(rows->value(1, 9)), QString());
    }
};

// Runs without a GUI application, as no widget is built here.
QTEST_GUILESS_MAIN(TestListStatement)
#include "tst_liststatement.moc"
