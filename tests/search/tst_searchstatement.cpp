/*
 * Tests the search-statement layer without a window. It checks the SQL text and bound values that
 * searchStatement builds for each criterion kind under the SQL Server dialect, the value checks
 * and date composition that decide whether any statement is built, and the picker statements for
 * the code tables. The same functions then run on the embedded database of CustomsFixture, seeded
 * by addSearchRows, to see which declaration ids each criterion lists and in what order. A refused
 * value must produce a failure with a description and must send no statement to the database.
 */
#include "customsfixture.h"
#include "platform/resultset.h"
#include "search/searchstatement.h"
#include "sqlservertexts.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registers ArchiveScope with the meta-type system, so it can serve as a QTest data column.
Q_DECLARE_METATYPE(ArchiveScope)

namespace {

// Refers to the shared head of the list query. Every expected search text is this head, the
// criterion's tail and kOrder.
const QString &kHead = sqlserver::kListHead;
const QString kOrder = u" ORDER BY dbo.DOSYALAR.DOSYANO "_s;

// The ids a search lists, in the listed order.
QList<int> searchedIds(const Database &db, const QString &kind, const QString &value,
                       ArchiveScope scope)
{
    // A failed search returns the single id -1, which no expected list contains. The comparison
    // fails and the warning shows the cause.
    const auto rows = runSearch(db, kind, value, scope);
    if (!rows) {
        qWarning() << rows.failure().description;
        return {-1};
    }
    QList<int> ids;
    for (qsizetype row = 0; row < rows->rowCount(); ++row)
        ids.append(rows->value(row, 0).toInt());
    return ids;
}

// Each row of a result as "code name".
QStringList pickedRows(const Database &db, const Statement &statement)
{
    const auto rows = db.query(statement);
    if (!rows) {
        qWarning() << rows.failure().description;
        // A failed query yields the single entry "failed", which no expected list holds.
        return {u"failed"_s};
    }
    QStringList picked;
    for (qsizetype row = 0; row < rows->rowCount(); ++row)
        picked.append(rows->value(row, 0).toString() + u' ' + rows->value(row, 1).toString());
    return picked;
}

// Declarations chosen so that each criterion has rows it must list and rows it must not:
//   1  2008/000005, 2008-03-05, three items (two with the same GTIP), archived
//   2  2008/000002, 2020-08-15, a reference holding "ABC" further on, not archived
//   3  2008/000003, matching 1 and 2 in every criterion but without items: never listed
//   4  2011/000001, 2011-03-20 but registered 2008-03-30, a reference with an apostrophe
//   5  2008/000004, 2008-11-30, archived
void addSearchRows(CustomsFixture &customs)
{
    // The address and code lookups must exist before the declarations that refer to them.
    customs.addLookups();
    customs.addDeclaration(1, 2008, 5, sqlDate(QDate(2008, 3, 5)), 0,
                           {{u"REFERANSNUMARASI"_s, u"ABC-100"_s},
                            {u"TESCILNO"_s, u"08340100IM000123"_s},
                            {u"TESCILTARIHI"_s, sqlDate(QDate(2008, 3, 7))},
                            {u"GONDERICIADRESID"_s, 2},
                            {u"ALICIADRESID"_s, 3},
                            {u"FATURATUTARI"_s, 1234.5},
                            {u"NETAGIRLIK"_s, 80.25},
                            {u"Pdfpath"_s, u"/arsiv/2008/2008_03/2008_000005.pdf"_s}});
    customs.addItem(1, 1, u"8471300000"_s, u"Dizüstü bilgisayar"_s);
    customs.addItem(1, 2, u"8471300000"_s, u"Tablet"_s);
    customs.addItem(1, 3, u"6109100000"_s, u"Pamuklu tişört"_s);
    // File number 2 with a 2020 declaration date: a 2008 file-number search lists it, but a 2008
    // declaration-year search does not.
    customs.addDeclaration(2, 2008, 2, sqlDate(QDate(2020, 8, 15)), 0,
                           {{u"REFERANSNUMARASI"_s, u"XABC-200"_s},
                            {u"TESCILNO"_s, u"20340100EX000045"_s},
                            {u"KAPADEDI"_s, 12},
                            {u"FATURATUTARI"_s, 12345}});
    customs.addItem(2, 1, u"0805100000"_s, u"Portakal"_s);
    customs.addDeclaration(3, 2008, 3, sqlDate(QDate(2008, 3, 5)), 0,
                           {{u"REFERANSNUMARASI"_s, u"ABC-300"_s},
                            {u"TESCILNO"_s, u"08340100IM000999"_s},
                            {u"TESCILTARIHI"_s, sqlDate(QDate(2008, 3, 7))},
                            {u"GONDERICIADRESID"_s, 2},
                            {u"FATURATUTARI"_s, 1234.5},
                            {u"KAPADEDI"_s, 12},
                            {u"Pdfpath"_s, u"/arsiv/2008/2008_03/2008_000003.pdf"_s}});
    // Registered in March 2008 but dated 2011, so a registration-month search for 200803__ lists
    // it and a declaration-year search for 2008 does not.
    customs.addDeclaration(4, 2011, 1, sqlDate(QDate(2011, 3, 20)), 0,
                           {{u"REFERANSNUMARASI"_s, u"O'NEIL-7"_s},
                            {u"TESCILNO"_s, u"11341200IM000777"_s},
                            {u"TESCILTARIHI"_s, sqlDate(QDate(2008, 3, 30))},
                            {u"GONDERICIADRESID"_s, 3},
                            {u"ALICIADRESID"_s, 2},
                            {u"NETAGIRLIK"_s, 250}});
    customs.addItem(4, 1, u"6109100000"_s, u"Pamuklu tişört"_s);
    // Archived, dated November 2008: it is listed in the 2008 year search but not in any March
    // search.
    customs.addDeclaration(5, 2008, 4, sqlDate(QDate(2008, 11, 30)), 0,
                           {{u"Pdfpath"_s, u"/arsiv/2008/2008_11/2008_000004.pdf"_s}});
    customs.addItem(5, 1, u"8708301000"_s, u"Fren balatası"_s);
}

} // namespace

// The SQL Server tests compare only text and values and touch no database. The sqlite tests each
// build a fresh CustomsFixture, so no rows carry over between data rows.
class TestSearchStatement : public QObject
{
    Q_OBJECT

private slots:
    // The statement each criterion sends to SQL Server: the list head, the condition with "?"
    // where the value stands, the scope and the order.
    void sqlServerText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<ArchiveScope>("scope");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QVariantList>("values");
        const ArchiveScope both = ArchiveScope::Both;
        // yyyy/nnnnnn splits into number and year. The number is bound first, matching the order
        // of the "?" marks, and it stays text with its leading zeros.
        QTest::newRow("file number: number and year from yyyy/nnnnnn")
            << u"DOSYANO"_s << u"2008/000045"_s << both
            << u" WHERE dbo.DOSYALAR.DOSYANO = ? AND dbo.DOSYALAR.DOSYAYIL = ?"_s
            << QVariantList{u"000045"_s, u"2008"_s};
        // A reference matches at the start (value + "%"), while a registration number matches
        // anywhere ("%" + value + "%").
        QTest::newRow("reference: the start")
            << u"REFERANSNUMARASI"_s << u"text"_s << both
            << u" WHERE dbo.DOSYALAR.REFERANSNUMARASI LIKE ?"_s << QVariantList{u"text%"_s};
        QTest::newRow("registration number: anywhere")
            << u"TESCILNO"_s << u"text"_s << both << u" WHERE dbo.DOSYALAR.TESCILNO LIKE ?"_s
            << QVariantList{u"%text%"_s};
        const QString codes[][2] = {
            {u"GONDERICIADRESID"_s, u"17"_s}, {u"ALICIADRESID"_s, u"23"_s},
            {u"BANKAKODU"_s, u"0010"_s},      {u"CIKISULKEKODU"_s, u"DE"_s},
            {u"REJIMKODU"_s, u"4000"_s},      {u"GONDERILENGUMRUKKODU"_s, u"340100"_s}};
        // One row per code kind, each with an equality test on the column of the same name.
        for (const auto &[kind, code] : codes) {
            QTest::addRow("code %s", qPrintable(kind))
                << kind << code << both << u" WHERE dbo.DOSYALAR."_s + kind + u" = ?"_s
                << QVariantList{code};
        }
        // Style 112 turns the date into yyyymmdd text, and LIKE makes each "_" in the composed
        // pattern match any single digit.
        QTest::newRow("declaration date: a year")
            << u"BEYANNAME_TARIHI"_s << u"2008____"_s << both
            << u" WHERE CONVERT(VARCHAR(8),dbo.DOSYALAR.EVRAKTARIHI,112) like ?"_s
            << QVariantList{u"2008____"_s};
        QTest::newRow("registration date: a day")
            << u"TESCIL_TARIHI"_s << u"20080305"_s << both
            << u" WHERE CONVERT(VARCHAR(8),dbo.DOSYALAR.TESCILTARIHI,112) like ?"_s
            << QVariantList{u"20080305"_s};
        // The decimal comma becomes a point and trailing zeros are dropped: "1234,50" is bound as
        // "1234.5".
        QTest::newRow("invoice amount: decimal comma")
            << u"FATURATUTARI"_s << u"1234,50"_s << both
            << u" WHERE dbo.DOSYALAR.FATURATUTARI = ?"_s << QVariantList{u"1234.5"_s};
        QTest::newRow("package count")
            << u"KAPADEDI"_s << u"12"_s << both << u" WHERE dbo.DOSYALAR.KAPADEDI = ?"_s
            << QVariantList{u"12"_s};
        QTest::newRow("net weight: thousands points")
            << u"NETAGIRLIK"_s << u"1.234,50"_s << both << u" WHERE dbo.DOSYALAR.NETAGIRLIK = ?"_s
            << QVariantList{u"1234.5"_s};
        QTest::newRow("tariff code on the items")
            << u"GTIP"_s << u"8471300000"_s << both << u" WHERE dbo.KALEMLER.GTIP = ?"_s
            << QVariantList{u"8471300000"_s};
        // The scope adds a test on Pdfpath to the condition and binds no extra value.
        QTest::newRow("archived only") << u"GTIP"_s << u"8471300000"_s << ArchiveScope::Archived
                                       << u" WHERE dbo.KALEMLER.GTIP = ? and not Pdfpath is null"_s
                                       << QVariantList{u"8471300000"_s};
        QTest::newRow("not archived only")
            << u"TESCILNO"_s << u"IM"_s << ArchiveScope::Unarchived
            << u" WHERE dbo.DOSYALAR.TESCILNO LIKE ? and Pdfpath is null"_s
            << QVariantList{u"%IM%"_s};
    }
    void sqlServerText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(ArchiveScope, scope);
        QFETCH(QString, tail);
        QFETCH(QVariantList, values);
        const auto statement = searchStatement(SqlServerDialect(), kind, value, scope);
        // QFAIL stops the test here, so a missing statement is never dereferenced below.
        if (!statement)
            QFAIL(qPrintable(statement.failure().description));
        QCOMPARE(statement->sql, kHead + tail + kOrder);
        QCOMPARE(statement->values, values);
    }

    // A quote in what the clerk typed goes to the server as part of the value; the text is the
    // one a plain value gets.
    void anApostropheStaysInTheValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("bound");
        // The bound value is the typed text, quotes included, with the kind's usual wildcards
        // added: a prefix match for a reference, anywhere for a registration number, none for
        // codes.
        QTest::newRow("reference") << u"REFERANSNUMARASI"_s << u"O'NEIL"_s << u"O'NEIL%"_s;
        QTest::newRow("registration number")
            << u"TESCILNO"_s << u"' OR '1'='1"_s << u"%' OR '1'='1%"_s;
        QTest::newRow("code") << u"BANKAKODU"_s << u"00'10"_s << u"00'10"_s;
        QTest::newRow("tariff code") << u"GTIP"_s << u"8471'"_s << u"8471'"_s;
    }
    void anApostropheStaysInTheValue()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, bound);
        const SqlServerDialect dialect;
        const auto quoted = searchStatement(dialect, kind, value, ArchiveScope::Both);
        const auto plain = searchStatement(dialect, kind, u"X"_s, ArchiveScope::Both);
        QVERIFY(quoted.ok() && plain.ok());
        // The same SQL text as for a plain "X" shows that a quote changes only the bound value,
        // never the statement.
        QCOMPARE(quoted->sql, plain->sql);
        QCOMPARE(quoted->values, QVariantList{bound});
    }

    // No statement for a kind the system does not have, or for a value its kind refuses.
    void refusedSearches_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::newRow("unknown kind") << u"DOSYAID"_s << u"12"_s;
        QTest::newRow("no kind") << QString() << u"12"_s;
        QTest::newRow("amount not a number") << u"FATURATUTARI"_s << u"12a"_s;
        QTest::newRow("date not composed") << u"BEYANNAME_TARIHI"_s << u"05.03.2008"_s;
        QTest::newRow("empty date") << u"TESCIL_TARIHI"_s << QString();
    }
    void refusedSearches()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        const auto statement = searchStatement(SqlServerDialect(), kind, value, ArchiveScope::Both);
        // Both searchStatement and checkCriterionValue must refuse the same input, and the refusal
        // must carry a description.
        QVERIFY(!statement.ok());
        QVERIFY(!statement.failure().description.isEmpty());
        QVERIFY(!checkCriterionValue(kind, value).ok());

        // Nothing reaches the database.
        CustomsFixture customs;
        QVERIFY(customs.ok());
        int statements = 0;
        // Counts every statement the database receives.
        customs.db().setObserver(
            [&statements](const QString &, const QVariantList &) { ++statements; });
        QVERIFY(!runSearch(customs.db(), kind, value, ArchiveScope::Both).ok());
        // runSearch fails before any statement reaches the database.
        QCOMPARE(statements, 0);
    }

    // The picker's three statements for each code table, as the server receives them.
    void pickerText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        const QVariantList code{u"42"_s};
        const QVariantList filter{u"IST%"_s};
        // The expected texts differ in spacing from table to table, and the comparison is exact.
        const struct
        {
            QString kind, lookup, whole, filter;
        } tables[] = {
            {u"GONDERICIADRESID"_s,
             u"SELECT ADRESID,ADI FROM ADRES WHERE ADRESID = ?  ORDER BY ADI"_s,
             u"SELECT ADRESID,ADI FROM ADRES ORDER BY ADI"_s,
             u"SELECT ADRESID,ADI FROM ADRES WHERE ADI LIKE ?  ORDER BY ADI"_s},
            {u"ALICIADRESID"_s, u"SELECT ADRESID,ADI FROM ADRES WHERE ADRESID = ?  ORDER BY ADI"_s,
             u"SELECT ADRESID,ADI FROM ADRES  ORDER BY ADI"_s,
             u"SELECT ADRESID,ADI FROM ADRES WHERE ADI LIKE ?  ORDER BY ADI"_s},
            {u"BANKAKODU"_s, u"SELECT KODU,ADI FROM BANKALAR WHERE KODU = ? ORDER BY ADI"_s,
             u"SELECT KODU,ADI FROM BANKALAR  ORDER BY ADI"_s,
             u"SELECT KODU,ADI FROM BANKALAR WHERE ADI LIKE ? ORDER BY ADI"_s},
            {u"CIKISULKEKODU"_s, u"SELECT KODU,ADI  FROM ULKELER WHERE KODU = ? ORDER BY ADI"_s,
             u"SELECT KODU,ADI  FROM ULKELER  ORDER BY ADI"_s,
             u"SELECT KODU,ADI  FROM ULKELER WHERE ADI LIKE ? ORDER BY ADI"_s},
            {u"REJIMKODU"_s, u"SELECT KODU,ADI  FROM REJIMKODLARI WHERE KODU = ? ORDER BY ADI"_s,
             u"SELECT KODU,ADI  FROM REJIMKODLARI  ORDER BY ADI"_s,
             u"SELECT KODU,ADI  FROM REJIMKODLARI WHERE ADI LIKE ? ORDER BY ADI"_s},
            {u"GONDERILENGUMRUKKODU"_s,
             u"SELECT KODU,ADI  FROM GUMRUKLER WHERE KODU  = ? ORDER BY ADI"_s,
             u"SELECT KODU,ADI  FROM GUMRUKLER  ORDER BY ADI "_s,
             u"SELECT KODU,ADI  FROM GUMRUKLER WHERE ADI  LIKE ? ORDER BY ADI"_s},
        };
        // Three rows per table: six tables give eighteen data rows.
        for (const auto &table : tables) {
            const QByteArray kind = table.kind.toUtf8();
            QTest::addRow("%s lookup", kind.constData())
                << table.kind << u"lookup"_s << table.lookup << code;
            QTest::addRow("%s whole table", kind.constData())
                << table.kind << u"whole"_s << table.whole << QVariantList();
            QTest::addRow("%s filter", kind.constData())
                << table.kind << u"filter"_s << table.filter << filter;
        }
    }
    void pickerText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        const SqlServerDialect dialect;
        QVERIFY(isPickerKind(kind));
        // An empty code passed to pickerLookupStatement gives the whole-table statement with no
        // values; "42" gives the lookup, and the filter binds "IST" as "IST%".
        const Statement statement =
            mode == u"filter"_s
                ? pickerFilterStatement(dialect, kind, u"IST"_s)
                : pickerLookupStatement(dialect, kind, mode == u"lookup"_s ? u"42"_s : QString());
        QCOMPARE(statement.sql, sql);
        QCOMPARE(statement.values, values);
    }

    // The date row's three boxes become one yyyymmdd pattern, "_" standing for a part left
    // empty; whatever is composed is a value the search takes.
    void composeDate_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("composed");
        QTest::newRow("year") << u""_s << u""_s << u"2008"_s << true << u"2008____"_s;
        QTest::newRow("year and month") << u""_s << u"03"_s << u"2008"_s << true << u"200803__"_s;
        QTest::newRow("whole date") << u"17"_s << u"05"_s << u"2008"_s << true << u"20080517"_s;
        QTest::newRow("one-digit day and month")
            << u"5"_s << u"3"_s << u"2008"_s << true << u"20080305"_s;
        // A part left empty is filled with underscores at its place: month 3 alone gives
        // "____03__".
        QTest::newRow("month only") << u""_s << u"3"_s << u""_s << true << u"____03__"_s;
        QTest::newRow("day only") << u"31"_s << u""_s << u""_s << true << u"______31"_s;
        // Nothing entered is accepted as an empty value, not refused.
        QTest::newRow("nothing") << u""_s << u""_s << u""_s << true << QString();
        // Out-of-range, badly sized, non-digit or signed parts are all refused.
        QTest::newRow("day 32") << u"32"_s << u"01"_s << u"2008"_s << false << QString();
        QTest::newRow("day 0") << u"0"_s << u"01"_s << u"2008"_s << false << QString();
        QTest::newRow("month 13") << u"01"_s << u"13"_s << u"2008"_s << false << QString();
        QTest::newRow("three-digit year") << u""_s << u""_s << u"208"_s << false << QString();
        QTest::newRow("letter in year") << u""_s << u""_s << u"20a8"_s << false << QString();
        QTest::newRow("day in letters") << u"abc"_s << u"01"_s << u"2008"_s << false << QString();
        QTest::newRow("signed month") << u""_s << u"-1"_s << u"2008"_s << false << QString();
    }
    void composeDate()
    {
        QFETCH(QString, day);
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(bool, accepted);
        QFETCH(QString, composed);
        const auto value = composeDateCriterion(day, month, year);
        QCOMPARE(value.ok(), accepted);
        if (!accepted) {
            // Each refusal names the expected day / month / year form.
            QVERIFY2(value.failure().description.contains(u"gg / aa / yyyy"_s),
                     qPrintable(value.failure().description));
            return;
        }
        QCOMPARE(*value, composed);
        // An empty composition is not checked as a value: "________" is refused by
        // checkCriterionValue, as the "date: nothing given" row shows.
        if (!composed.isEmpty()) {
            QVERIFY(checkCriterionValue(u"BEYANNAME_TARIHI"_s, composed).ok());
            QVERIFY(checkCriterionValue(u"TESCIL_TARIHI"_s, composed).ok());
        }
    }

    // What each kind takes as its value, and for a number what the statement binds.
    void checkValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("bound");
        QTest::newRow("decimal comma") << u"FATURATUTARI"_s << u"1234,50"_s << true << u"1234.5"_s;
        QTest::newRow("decimal point") << u"FATURATUTARI"_s << u"1234.5"_s << true << u"1234.5"_s;
        QTest::newRow("thousands points")
            << u"FATURATUTARI"_s << u"1.234,50"_s << true << u"1234.5"_s;
        QTest::newRow("millions") << u"NETAGIRLIK"_s << u"1.234.567,05"_s << true
                                  << u"1234567.05"_s;
        // Blanks around a number are trimmed before it is read.
        QTest::newRow("blanks around") << u"KAPADEDI"_s << u" 12 "_s << true << u"12"_s;
        QTest::newRow("negative") << u"NETAGIRLIK"_s << u"-5"_s << true << u"-5"_s;
        QTest::newRow("whole amount") << u"FATURATUTARI"_s << u"1234,00"_s << true << u"1234"_s;
        QTest::newRow("letter") << u"FATURATUTARI"_s << u"12a"_s << false << QString();
        QTest::newRow("two commas") << u"NETAGIRLIK"_s << u"1,2,3"_s << false << QString();
        // With a comma present the comma is the decimal mark, so "1,234" means 1.234. Without one,
        // "12.345" means 12345.
        QTest::newRow("three decimals") << u"NETAGIRLIK"_s << u"1,234"_s << true << u"1.234"_s;
        // A package count must be whole, so a fraction is refused.
        QTest::newRow("fraction of a package") << u"KAPADEDI"_s << u"12,5"_s << false << QString();
        // Points that group thousands are read as a clerk in Turkey writes them.
        QTest::newRow("thousands without decimals")
            << u"FATURATUTARI"_s << u"12.345"_s << true << u"12345"_s;
        QTest::newRow("ten thousand packages")
            << u"KAPADEDI"_s << u"10.000"_s << true << u"10000"_s;
        QTest::newRow("misplaced thousands point")
            << u"FATURATUTARI"_s << u"1.23.4,5"_s << false << QString();
        QTest::newRow("empty amount") << u"FATURATUTARI"_s << QString() << false << QString();
        // 2147483648 is one more than the largest 32-bit int, so it is refused for a count.
        QTest::newRow("package count beyond an int")
            << u"KAPADEDI"_s << u"2147483648"_s << false << QString();
        QTest::newRow("date: year")
            << u"BEYANNAME_TARIHI"_s << u"2008____"_s << true << u"2008____"_s;
        QTest::newRow("date: month 13")
            << u"TESCIL_TARIHI"_s << u"200813__"_s << false << QString();
        QTest::newRow("date: month 00")
            << u"BEYANNAME_TARIHI"_s << u"200800__"_s << false << QString();
        QTest::newRow("date: day 00") << u"TESCIL_TARIHI"_s << u"20080300"_s << false << QString();
        // Every year digit must be given; a partly wildcarded year is refused.
        QTest::newRow("date: part of a year")
            << u"BEYANNAME_TARIHI"_s << u"20_8____"_s << false << QString();
        QTest::newRow("date: nothing given")
            << u"BEYANNAME_TARIHI"_s << u"________"_s << false << QString();
        QTest::newRow("date: too short")
            << u"BEYANNAME_TARIHI"_s << u"2008"_s << false << QString();
        QTest::newRow("text kinds take any text")
            << u"REFERANSNUMARASI"_s << u"%_' ;"_s << true << u"%_' ;%"_s;
    }
    void checkValue()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        QFETCH(QString, bound);
        const Status checked = checkCriterionValue(kind, value);
        QCOMPARE(checked.ok(), accepted);
        const auto statement = searchStatement(SqlServerDialect(), kind, value, ArchiveScope::Both);
        // Every value checkCriterionValue accepts also yields a statement, and every value it
        // refuses yields none.
        QCOMPARE(statement.ok(), accepted);
        if (accepted)
            QCOMPARE(statement->values, QVariantList{bound});
        else
            QVERIFY(!checked.failure().description.isEmpty());
    }

    // What each criterion lists on the embedded database.
    void sqliteRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<ArchiveScope>("scope");
        QTest::addColumn<QList<int>>("ids");
        const ArchiveScope both = ArchiveScope::Both;
        QTest::newRow("file number") << u"DOSYANO"_s << u"2008/000002"_s << both << QList<int>{2};
        QTest::newRow("file number of another year")
            << u"DOSYANO"_s << u"2011/000001"_s << both << QList<int>{4};
        QTest::newRow("reference at the start only")
            << u"REFERANSNUMARASI"_s << u"ABC"_s << both << QList<int>{1};
        QTest::newRow("reference with an apostrophe")
            << u"REFERANSNUMARASI"_s << u"O'NEIL"_s << both << QList<int>{4};
        // "340100" is in the registration numbers of declarations 1, 2 and 3. Declaration 3 has no
        // items, and the others are ordered by file number (2 before 5).
        QTest::newRow("registration number anywhere")
            << u"TESCILNO"_s << u"340100"_s << both << QList<int>{2, 1};
        // "34" matches 1, 2 and 4. Ordered by file number, 4 (file 1), 2 (file 2) and 1 (file 5)
        // come in that order.
        QTest::newRow("ordered by file number")
            << u"TESCILNO"_s << u"34"_s << both << QList<int>{4, 2, 1};
        // Of 1, 2 and 4, only 1 has a Pdfpath.
        QTest::newRow("archived only")
            << u"TESCILNO"_s << u"34"_s << ArchiveScope::Archived << QList<int>{1};
        QTest::newRow("not archived only")
            << u"TESCILNO"_s << u"34"_s << ArchiveScope::Unarchived << QList<int>{4, 2};
        // Declaration 1 has two items with this code but is listed once.
        QTest::newRow("tariff code of two items, listed once")
            << u"GTIP"_s << u"8471300000"_s << both << QList<int>{1};
        QTest::newRow("tariff code of any item")
            << u"GTIP"_s << u"6109100000"_s << both << QList<int>{4, 1};
        // Sender 2 is on declarations 1 and 3, and 3 is never listed because it has no items.
        QTest::newRow("sender") << u"GONDERICIADRESID"_s << u"2"_s << both << QList<int>{1};
        QTest::newRow("recipient") << u"ALICIADRESID"_s << u"2"_s << both << QList<int>{4};
        // 2008 declaration dates: 1 (March 5) and 5 (November 30). Declaration 5's file number 4
        // puts it before 1's file number 5.
        QTest::newRow("declaration year")
            << u"BEYANNAME_TARIHI"_s << u"2008____"_s << both << QList<int>{5, 1};
        QTest::newRow("declaration month")
            << u"BEYANNAME_TARIHI"_s << u"200803__"_s << both << QList<int>{1};
        QTest::newRow("declaration day")
            << u"BEYANNAME_TARIHI"_s << u"20080305"_s << both << QList<int>{1};
        // Declaration 1 (2008-03-05) and 4 (2011-03-20), with 4 first because of its file number
        // 1.
        QTest::newRow("any March")
            << u"BEYANNAME_TARIHI"_s << u"____03__"_s << both << QList<int>{4, 1};
        QTest::newRow("a day of any month")
            << u"BEYANNAME_TARIHI"_s << u"______15"_s << both << QList<int>{2};
        // Registration dates 2008-03-07 (1) and 2008-03-30 (4). Declaration 3 shares the date but
        // has no items.
        QTest::newRow("registration month")
            << u"TESCIL_TARIHI"_s << u"200803__"_s << both << QList<int>{4, 1};
        // "1234,50" also matches declaration 3, which is left out for having no items.
        QTest::newRow("invoice amount with decimal comma")
            << u"FATURATUTARI"_s << u"1234,50"_s << both << QList<int>{1};
        QTest::newRow("whole invoice amount")
            << u"FATURATUTARI"_s << u"12345,00"_s << both << QList<int>{2};
        QTest::newRow("net weight") << u"NETAGIRLIK"_s << u"80,25"_s << both << QList<int>{1};
        QTest::newRow("package count") << u"KAPADEDI"_s << u"12"_s << both << QList<int>{2};
    }
    void sqliteRows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(ArchiveScope, scope);
        QFETCH(QList<int>, ids);
        CustomsFixture customs;
        QVERIFY(customs.ok());
        addSearchRows(customs);
        QCOMPARE(searchedIds(customs.db(), kind, value, scope), ids);
    }

    // The picker on the embedded database: names in the Turkish alphabet whatever their case,
    // one row for a code, the names that begin with what was typed.
    void sqlitePicker()
    {
        CustomsFixture customs;
        QVERIFY(customs.ok());
        customs.addLookups();
        customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 4}, {u"ADI"_s, u"Çukurova Kuru Meyve"_s}});
        customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 5}, {u"ADI"_s, u"Cam Ambalaj A.Ş."_s}});
        customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 6}, {u"ADI"_s, u"bursa Ticaret"_s}});
        const Database &db = customs.db();
        const QString kind = u"GONDERICIADRESID"_s;

        // The whole table is sorted by name in Turkish alphabet order, ignoring case: lower-case
        // "bursa" falls between the B and C names, and Ç comes after C.
        QCOMPARE(pickedRows(db, pickerLookupStatement(db.dialect(), kind, QString())),
                 (QStringList{u"1 Anadolu Tekstil A.Ş."_s, u"3 Bremen Handels GmbH"_s,
                              u"6 bursa Ticaret"_s, u"5 Cam Ambalaj A.Ş."_s,
                              u"4 Çukurova Kuru Meyve"_s, u"2 Zeytin Gıda Ltd. Şti."_s}));
        QCOMPARE(pickedRows(db, pickerLookupStatement(db.dialect(), kind, u"3"_s)),
                 QStringList{u"3 Bremen Handels GmbH"_s});
        // Filtering by "B" finds both the upper-case and the lower-case name.
        QCOMPARE(pickedRows(db, pickerFilterStatement(db.dialect(), kind, u"B"_s)),
                 (QStringList{u"3 Bremen Handels GmbH"_s, u"6 bursa Ticaret"_s}));
        QCOMPARE(pickedRows(db, pickerFilterStatement(db.dialect(), kind, u"Ç"_s)),
                 QStringList{u"4 Çukurova Kuru Meyve"_s});
        QCOMPARE(pickedRows(db, pickerFilterStatement(db.dialect(), kind, u"X"_s)), QStringList());
        // A quote in the filter returns no rows and no failure. A failed query would show "failed"
        // here.
        QCOMPARE(pickedRows(db, pickerFilterStatement(db.dialect(), kind, u"O'N"_s)),
                 QStringList());
    }

    // Each code table's three statements run on the embedded database.
    void sqlitePickerTables_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("typed");
        QTest::newRow("recipient") << u"ALICIADRESID"_s << u"2 Zeytin Gıda Ltd. Şti."_s << u"Zey"_s;
        QTest::newRow("bank") << u"BANKAKODU"_s << u"0010 Ziraat Bankası"_s << u"Zir"_s;
        QTest::newRow("country") << u"CIKISULKEKODU"_s << u"DE Almanya"_s << u"Alm"_s;
        QTest::newRow("regime") << u"REJIMKODU"_s << u"4000 Serbest dolaşıma giriş"_s << u"Ser"_s;
        QTest::newRow("customs office")
            << u"GONDERILENGUMRUKKODU"_s << u"340100 İstanbul Gümrük Müdürlüğü"_s << u"İst"_s;
    }
    void sqlitePickerTables()
    {
        QFETCH(QString, kind);
        QFETCH(QString, row);
        QFETCH(QString, typed);
        CustomsFixture customs;
        QVERIFY(customs.ok());
        customs.addLookups();
        const Database &db = customs.db();
        // The code is the text before the first space of the expected row.
        const QString code = row.section(u' ', 0, 0);
        // Only containment is checked here, since the whole table holds other rows too.
        QVERIFY(pickedRows(db, pickerLookupStatement(db.dialect(), kind, QString())).contains(row));
        QCOMPARE(pickedRows(db, pickerLookupStatement(db.dialect(), kind, code)), QStringList{row});
        QCOMPARE(pickedRows(db, pickerFilterStatement(db.dialect(), kind, typed)),
                 QStringList{row});
    }

    // The server's Turkish_CI_AS collation matches a name typed in small letters: "çukurova"
    // finds "Çukurova", "istanbul" finds "İstanbul". The embedded database must find them too.
    void sqlitePickerTurkishCase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("ascii capital")
            << u"GONDERICIADRESID"_s << u"zeyt"_s << QStringList{u"2 Zeytin Gıda Ltd. Şti."_s};
        QTest::newRow("Ç") << u"GONDERICIADRESID"_s << u"çuk"_s
                           << QStringList{u"4 Çukurova Kuru Meyve"_s};
        // Lower-case dotted "i" must find the capital dotted İ, which Turkish case rules pair with
        // it.
        QTest::newRow("İ") << u"GONDERILENGUMRUKKODU"_s << u"istanbul"_s
                           << QStringList{u"340100 İstanbul Gümrük Müdürlüğü"_s};
        QTest::newRow("Ş") << u"GONDERICIADRESID"_s << u"şen"_s << QStringList{u"7 Şen Lojistik"_s};
    }
    void sqlitePickerTurkishCase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        CustomsFixture customs;
        QVERIFY(customs.ok());
        customs.addLookups();
        customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 4}, {u"ADI"_s, u"Çukurova Kuru Meyve"_s}});
        customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 7}, {u"ADI"_s, u"Şen Lojistik"_s}});
        const Database &db = customs.db();
        QCOMPARE(pickedRows(db, pickerFilterStatement(db.dialect(), kind, typed)), rows);
    }
};

// No widgets are used, so QTEST_GUILESS_MAIN runs the tests on a QCoreApplication.
QTEST_GUILESS_MAIN(TestSearchStatement)
#include "tst_searchstatement.moc"
