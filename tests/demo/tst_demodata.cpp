/*
 * Tests fillDemoCustomsData, which fills a customs database with generated declarations, items and
 * lookup rows from DemoOptions (count, seed, archive root). It also tests prepareDemoInstall,
 * which builds or reuses a complete demo folder, and writeSamplePdf. initTestCase fills one shared
 * fixture of kDeclarations rows with seed 11 while m_clock is alive, and the property tests only
 * read it. Tests that need another seed, size, day or folder build their own fixture or temporary
 * folder. Expected archive paths and file numbering are worked out here independently of the code
 * under test, so the tests catch a change in either.
 */
#include "demo/demodata.h"
#include "owneronly.h"
#include "common/settingsfiles.h"
#include "db/customsschema.h"
#include "mail/addressbook.h"
#include "mail/mailsettings.h"
#include "platform/clock.h"
#include "support/customsfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every row of every table the demo fills, in key order.
QByteArray digest(Database &db)
{
    // SHA-256 over every value in key order. A null is hashed as "<null>", so it differs from an
    // empty string. Each value is followed by "|", so "ab","c" hashes as "ab|c|" and "a","bc" as
    // "a|bc|".
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QStringList queries = {
        u"SELECT * FROM dbo.ADRES ORDER BY ADRESID"_s,
        u"SELECT * FROM dbo.BANKALAR ORDER BY KODU"_s,
        u"SELECT * FROM dbo.ULKELER ORDER BY KODU"_s,
        u"SELECT * FROM dbo.REJIMKODLARI ORDER BY KODU"_s,
        u"SELECT * FROM dbo.GUMRUKLER ORDER BY KODU"_s,
        u"SELECT * FROM dbo.DOSYALAR ORDER BY DOSYAID"_s,
        u"SELECT * FROM dbo.KALEMLER ORDER BY DOSYAID, KALEMNO"_s,
    };
    for (const QString &sql : queries) {
        const auto rows = db.query(sql);
        // A failed query gives an empty result; a successful digest is always 32 bytes, so callers
        // test for emptiness.
        if (!rows)
            return {};
        for (qsizetype r = 0; r < rows->rowCount(); ++r) {
            for (qsizetype c = 0; c < rows->columnCount(); ++c) {
                const QVariant &value = rows->value(r, c);
                hash.addData(value.isNull() ? QByteArray("<null>") : value.toString().toUtf8());
                hash.addData("|");
            }
        }
    }
    // Two fills hash equal only if every table has the same rows in the same key order with the
    // same values.
    return hash.result();
}

// The first size bytes of the file, or empty if it cannot be opened; used to check for the "%PDF-"
// header.
QByteArray head(const QString &path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// The path the archive gives attachment `slot` of a declaration, worked out on its own here.
QString expectedArchivePath(const QString &root, const QDate &date, int year, int number, int slot)
{
    // The folder comes from the document date and the file name from the file year and number, so
    // a December document of the next file year lands in the earlier year's folder. Example: root
    // /r, date 2024-03-05, year 2024, number 45, slot 2 gives /r/2024/2024_03/2024_000045_2.pdf in
    // native separators. Slot 1 has no suffix, and numbers longer than six digits are kept whole.
    return QDir::toNativeSeparators(
        root + u'/' + date.toString(u"yyyy"_s) + u'/' + date.toString(u"yyyy_MM"_s) + u'/' +
        QString::number(year) + u'_' + QString::number(number).rightJustified(6, u'0') +
        (slot >= 2 ? u'_' + QString::number(slot) : QString()) + u".pdf"_s);
}

// Size of the shared demo; the thresholds below scale with it (a fifth is 80, two fifths 160).
constexpr int kDeclarations = 400;

} // namespace

// Property tests read the fixture initTestCase fills; the remaining tests build their own data.
class TestDemoData : public QObject
{
    Q_OBJECT

private slots:
    // Must run before the property tests, which dereference m_fixture.
    void initTestCase();

    void sameSeedSameData_data();
    void sameSeedSameData();

    void fileNumbersRunPerYear();
    void datesLieInTheirYearsAndNotAhead();
    void recentViewHasRows_data();
    void recentViewHasRows();
    void oddRowsArePresent_data();
    void oddRowsArePresent();
    void amountsAreConsistent();
    void itemLinesAreNumberedFromOne();
    void archivedSlotsAreContiguousWithFiles();
    void placeholderRootWritesNoFiles();

    void prepareDemoInstallBuildsOnceAndReuses();
    void prepareDemoInstallLeavesForeignFolderAlone();
    void writeSamplePdfFailsWithoutFolder_data();
    void writeSamplePdfFailsWithoutFolder();

private:
    // A day well inside its year; the year's edges get days of their own.
    const FixedClock m_clock{QDate(2025, 6, 18)};
    std::unique_ptr<CustomsFixture> m_fixture; // the database the property tests read
    // The archive folder inside the fixture's folder, where the shared fill writes its PDFs;
    // expectedArchivePath builds from it.
    QString m_archiveRoot;
    // Today as Clock gives it under m_clock; the date checks compare against it.
    QDate m_today;
};

void TestDemoData::initTestCase()
{
    // Read while m_clock is alive, so it is the fixed day and not the machine's date.
    m_today = Clock::today();
    m_fixture = std::make_unique<CustomsFixture>();
    QVERIFY(m_fixture->ok());
    // Keeping the archive inside the fixture's folder places the written PDFs with the fixture's
    // own files.
    m_archiveRoot = m_fixture->dir() + u"/Arsiv"_s;
    DemoOptions options;
    options.declarations = kDeclarations;
    options.seed = 11;
    options.archiveRoot = m_archiveRoot;
    const Status filled = fillDemoCustomsData(m_fixture->db(), options);
    // The description is built only on failure, where failure() has one.
    QVERIFY2(filled.ok(), qPrintable(filled ? QString() : filled.failure().description));
}

// Both fills use 300 declarations; only the second seed varies, 7 or 8 against the first fill's 7.
void TestDemoData::sameSeedSameData_data()
{
    QTest::addColumn<quint32>("otherSeed");
    QTest::addColumn<bool>("same");
    QTest::newRow("same seed") << quint32(7) << true;
    QTest::newRow("other seed") << quint32(8) << false;
}

void TestDemoData::sameSeedSameData()
{
    QFETCH(quint32, otherSeed);
    QFETCH(bool, same);
    // Two separate databases, so neither fill sees the other's rows.
    CustomsFixture first;
    CustomsFixture second;
    QVERIFY(first.ok() && second.ok());
    DemoOptions options;
    options.declarations = 300;
    options.seed = 7;
    QVERIFY(fillDemoCustomsData(first.db(), options).ok());
    options.seed = otherSeed;
    QVERIFY(fillDemoCustomsData(second.db(), options).ok());

    const QByteArray a = digest(first.db());
    // An empty digest would mean a failed query and would make the equality meaningless.
    QVERIFY(!a.isEmpty());
    // The same seed must reproduce every row exactly; a different seed must change at least one
    // value.
    QCOMPARE(a == digest(second.db()), same);
}

// DOSYAID runs from 1 to kDeclarations. Each file year is numbered from 1 with no gap or repeat:
// if a year has 97 rows, MIN 1, MAX 97 and 97 distinct numbers leave only 1..97.
void TestDemoData::fileNumbersRunPerYear()
{
    CustomsFixture &f = *m_fixture;
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM DOSYALAR"_s).toInt(), kDeclarations);
    QCOMPARE(f.scalar(u"SELECT MIN(DOSYAID) FROM DOSYALAR"_s).toInt(), 1);
    QCOMPARE(f.scalar(u"SELECT MAX(DOSYAID) FROM DOSYALAR"_s).toInt(), kDeclarations);

    // Four file years, the current one included, each numbered 1..n without gaps.
    const auto years = f.db().query(u"SELECT DOSYAYIL, COUNT(*), MIN(DOSYANO), MAX(DOSYANO), "
                                    u"COUNT(DISTINCT DOSYANO) FROM DOSYALAR "
                                    u"GROUP BY DOSYAYIL ORDER BY DOSYAYIL"_s);
    QVERIFY(years);
    // Four rows ordered by year, the first three years back and the last this year, can only be
    // four consecutive years.
    QCOMPARE(years->rowCount(), 4);
    QCOMPARE(years->value(3, 0).toInt(), m_today.year());
    QCOMPARE(years->value(0, 0).toInt(), m_today.year() - 3);
    for (qsizetype r = 0; r < years->rowCount(); ++r) {
        const int count = years->value(r, 1).toInt();
        QVERIFY(count > 0);
        QCOMPARE(years->value(r, 2).toInt(), 1);
        QCOMPARE(years->value(r, 3).toInt(), count);
        QCOMPARE(years->value(r, 4).toInt(), count);
    }
}

// Document dates fall in the file year or the year before, never after today. Registration data
// exists only with a registration date, which is not before the document date.
void TestDemoData::datesLieInTheirYearsAndNotAhead()
{
    const auto rows = m_fixture->db().query(
        u"SELECT DOSYAYIL, EVRAKTARIHI, TESCILTARIHI, TESCILNO, TESCILALABILIR, BEYANTURU "
        u"FROM DOSYALAR"_s);
    QVERIFY(rows);
    // Two year digits, six digits, a declaration kind of EX, IM or TR, and six digits; the kind
    // therefore sits at positions 8 and 9.
    static const QRegularExpression registrationNo(u"^\\d{2}\\d{6}(EX|IM|TR)\\d{6}$"_s);
    int inOwnYear = 0;
    int dated = 0;
    QSet<int> openedInDecember; // file years whose first documents are from the year before
    for (qsizetype r = 0; r < rows->rowCount(); ++r) {
        const int year = rows->value(r, 0).toInt();
        const QVariant document = rows->value(r, 1);
        const QVariant registered = rows->value(r, 2);
        if (!document.isNull()) {
            const QDate date = document.toDateTime().date();
            QVERIFY2(date.isValid(), qPrintable(document.toString()));
            QVERIFY(date <= m_today);
            QVERIFY(date.year() == year || date.year() == year - 1);
            ++dated;
            inOwnYear += date.year() == year;
            if (date.year() == year - 1)
                openedInDecember.insert(year);
        }
        if (registered.isNull()) {
            QVERIFY(rows->value(r, 3).isNull());
            // An unregistered row has no number, and its registrable flag is null or 0.
            QVERIFY(rows->value(r, 4).isNull() || rows->value(r, 4).toInt() == 0);
            continue;
        }
        const QDate registeredOn = registered.toDateTime().date();
        QVERIFY(!document.isNull());
        QVERIFY(registeredOn >= document.toDateTime().date());
        QVERIFY(registeredOn <= m_today);
        // A registered row is always flagged registrable.
        QCOMPARE(rows->value(r, 4).toInt(), 1);
        const QString number = rows->value(r, 3).toString();
        QVERIFY2(registrationNo.match(number).hasMatch(), qPrintable(number));
        // The number's first two digits are the registration year, e.g. 25 for a 2025
        // registration.
        QCOMPARE(number.left(2), registeredOn.toString(u"yy"_s));
        QCOMPARE(number.mid(8, 2), rows->value(r, 5).toString());
    }
    // At least nine in ten dated rows fall in their own file year; integer division rounds down,
    // so 395 dated rows need 355.
    QVERIFY(inOwnYear >= dated * 9 / 10);
    // Each of the four file years has at least one document from the year before.
    QCOMPARE(openedInDecember.size(), 4);
}

// Days at the year's edges and a leap day, where a window of the last 30 days crosses or touches
// the turn of the year.
void TestDemoData::recentViewHasRows_data()
{
    QTest::addColumn<QDate>("today");
    QTest::newRow("mid-year") << QDate(2025, 6, 18);
    QTest::newRow("1 January") << QDate(2026, 1, 1);
    QTest::newRow("29 February") << QDate(2024, 2, 29);
    QTest::newRow("31 December") << QDate(2025, 12, 31);
}

// Each row fills a fresh database while a clock fixed at that row's day is alive.
void TestDemoData::recentViewHasRows()
{
    QFETCH(QDate, today);
    const FixedClock clock(today);
    const QString sql = u"SELECT COUNT(*) FROM DOSYALAR WHERE DOSYAYIL = ? AND EVRAKTARIHI >= ?"_s;
    // The window starts 29 days back but not before 1 January of the file year: 2025-06-18 gives
    // 2025-05-20, 2024-02-29 gives 2024-01-31, and 2026-01-01 gives 2026-01-01 itself.
    const QVariantList lastMonth = {
        today.year(), sqlDate(std::max(QDate(today.year(), 1, 1), today.addDays(-29)))};
    CustomsFixture full;
    QVERIFY(full.ok());
    DemoOptions options;
    options.declarations = kDeclarations;
    options.seed = 11;
    QVERIFY(fillDemoCustomsData(full.db(), options).ok());
    QVERIFY(full.scalar(sql, lastMonth).toInt() > 0);
    // Nothing is dated after today, however close the turn of the year.
    QCOMPARE(full.scalar(u"SELECT COUNT(*) FROM DOSYALAR WHERE EVRAKTARIHI > ? OR "
                         u"TESCILTARIHI > ? OR DOSYAYIL > ?"_s,
                         {sqlDate(today), sqlDate(today), today.year()})
                 .toInt(),
             0);

    // Even a demo of one declaration has it in the last 30 days, whatever the seed.
    CustomsFixture tiny;
    QVERIFY(tiny.ok());
    // Twenty seeds, each a demo of one declaration. The tables are emptied first so the count of 1
    // can only come from this seed's declaration.
    for (quint32 seed = 1; seed <= 20; ++seed) {
        for (const QString &table : {u"ADRES"_s, u"BANKALAR"_s, u"ULKELER"_s, u"REJIMKODLARI"_s,
                                     u"GUMRUKLER"_s, u"DOSYALAR"_s, u"KALEMLER"_s})
            QVERIFY(tiny.db().execute(u"DELETE FROM dbo."_s + table).ok());
        options.declarations = 1;
        options.seed = seed;
        QVERIFY(fillDemoCustomsData(tiny.db(), options).ok());
        QCOMPARE(tiny.scalar(sql, lastMonth).toInt(), 1);
    }
}

// Each query counts one kind of irregular row the demo must contain.
void TestDemoData::oddRowsArePresent_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("no item") << u"SELECT COUNT(*) FROM DOSYALAR d WHERE NOT EXISTS "
                                u"(SELECT 1 FROM KALEMLER k WHERE k.DOSYAID = d.DOSYAID)"_s;
    QTest::newRow("no date") << u"SELECT COUNT(*) FROM DOSYALAR WHERE EVRAKTARIHI IS NULL"_s;
    QTest::newRow("registrable unknown")
        << u"SELECT COUNT(*) FROM DOSYALAR WHERE TESCILALABILIR IS NULL"_s;
    QTest::newRow("unregistered") << u"SELECT COUNT(*) FROM DOSYALAR WHERE TESCILNO IS NULL"_s;
    QTest::newRow("first attachment emptied")
        << u"SELECT COUNT(*) FROM DOSYALAR WHERE Pdfpath = '' AND Pdfpath2 IS NULL"_s;
    // A missing bank code is allowed; every other code must find its lookup row unless the row is
    // meant to be counted here.
    QTest::newRow("code without lookup row")
        << u"SELECT COUNT(*) FROM DOSYALAR d "
           u"LEFT JOIN ADRES g ON g.ADRESID = d.GONDERICIADRESID "
           u"LEFT JOIN ADRES a ON a.ADRESID = d.ALICIADRESID "
           u"LEFT JOIN BANKALAR b ON b.KODU = d.BANKAKODU "
           u"LEFT JOIN ULKELER u ON u.KODU = d.CIKISULKEKODU "
           u"LEFT JOIN REJIMKODLARI r ON r.KODU = d.REJIMKODU "
           u"LEFT JOIN GUMRUKLER c ON c.KODU = d.GONDERILENGUMRUKKODU "
           u"WHERE g.ADRESID IS NULL OR a.ADRESID IS NULL "
           u"OR (d.BANKAKODU IS NOT NULL AND b.KODU IS NULL) OR u.KODU IS NULL "
           u"OR r.KODU IS NULL OR c.KODU IS NULL"_s;
    QTest::newRow("transit") << u"SELECT COUNT(*) FROM DOSYALAR WHERE BEYANTURU = 'TR'"_s;
}

void TestDemoData::oddRowsArePresent()
{
    QFETCH(QString, sql);
    const QVariant count = m_fixture->scalar(sql);
    QVERIFY2(count.isValid(), "query failed");
    QVERIFY(count.toInt() > 0);
    // Present, but fewer than a fifth of the declarations (under 80).
    QVERIFY(count.toInt() < kDeclarations / 5); // odd, not common
}

// No row has net weight above gross, a non-positive net weight or invoice total, or fewer than one
// package.
void TestDemoData::amountsAreConsistent()
{
    CustomsFixture &f = *m_fixture;
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM DOSYALAR WHERE NETAGIRLIK > BRUTAGIRLIK "
                      u"OR NETAGIRLIK <= 0 OR FATURATUTARI <= 0 OR KAPADEDI < 1"_s)
                 .toInt(),
             0);
    // Two decimals at most.
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM DOSYALAR WHERE "
                      u"ABS(BRUTAGIRLIK * 100 - ROUND(BRUTAGIRLIK * 100)) > 1e-6 OR "
                      u"ABS(NETAGIRLIK * 100 - ROUND(NETAGIRLIK * 100)) > 1e-6 OR "
                      u"ABS(FATURATUTARI * 100 - ROUND(FATURATUTARI * 100)) > 1e-6"_s)
                 .toInt(),
             0);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM DOSYALAR "
                      u"WHERE FATURADK NOT IN ('USD', 'EUR', 'TRY', 'GBP')"_s)
                 .toInt(),
             0);
    // Exports leave from Türkiye; imports come from the foreign sender's country.
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM DOSYALAR d JOIN ADRES g "
                      u"ON g.ADRESID = d.GONDERICIADRESID JOIN ULKELER u "
                      u"ON u.KODU = d.CIKISULKEKODU WHERE d.CIKISULKEKODU <> g.ULKEKODU"_s)
                 .toInt(),
             0);
}

// Per declaration, line numbers start at 1, the highest equals the count, and there are at most
// 20. Every line belongs to an existing declaration.
void TestDemoData::itemLinesAreNumberedFromOne()
{
    CustomsFixture &f = *m_fixture;
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM (SELECT DOSYAID FROM KALEMLER GROUP BY DOSYAID "
                      u"HAVING MIN(KALEMNO) <> 1 OR MAX(KALEMNO) <> COUNT(*) OR COUNT(*) > 20)"_s)
                 .toInt(),
             0);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM KALEMLER WHERE DOSYAID NOT IN "
                      u"(SELECT DOSYAID FROM DOSYALAR)"_s)
                 .toInt(),
             0);
    // The tariff code is 10 or 12 characters, all digits; the GLOB catches any non-digit. The
    // description must not be blank.
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM KALEMLER WHERE LENGTH(GTIP) NOT IN (10, 12) "
                      u"OR GTIP GLOB '*[^0-9]*' OR TRIM(KAPESYATANIMI) = ''"_s)
                 .toInt(),
             0);
    // Mostly few lines, now and then many.
    const double average = f.scalar(u"SELECT AVG(n) FROM (SELECT COUNT(*) AS n FROM KALEMLER "
                                    u"GROUP BY DOSYAID)"_s)
                               .toDouble();
    // The average number of lines per declaration stays between 1.5 and 8, while some declaration
    // exceeds 8 lines.
    QVERIFY2(average > 1.5 && average < 8, qPrintable(QString::number(average)));
    QVERIFY(f.scalar(u"SELECT MAX(KALEMNO) FROM KALEMLER"_s).toInt() > 8);
}

// Slots fill from 1 upward with no gap. A row whose first path is empty has only that slot. Every
// other archived row has at most four slots, each at its computed path and holding a PDF.
void TestDemoData::archivedSlotsAreContiguousWithFiles()
{
    QStringList columns;
    for (int slot = 1; slot <= 9; ++slot)
        columns.append(attachmentColumn(slot));
    const auto rows = m_fixture->db().query(u"SELECT DOSYAYIL, DOSYANO, EVRAKTARIHI, "_s +
                                            columns.join(u", "_s) + u" FROM DOSYALAR"_s);
    QVERIFY(rows);
    int archived = 0;
    int files = 0;
    for (qsizetype r = 0; r < rows->rowCount(); ++r) {
        int filled = 0;
        // filled counts the leading non-null slots; every slot after it must be null.
        while (filled < 9 && !rows->value(r, 3 + filled).isNull())
            ++filled;
        for (int slot = filled + 1; slot <= 9; ++slot)
            QVERIFY2(rows->value(r, 2 + slot).isNull(), "gap in the attachment slots");
        if (filled == 0)
            continue;
        ++archived;
        // The emptied first attachment counts as archived but has no file to check.
        if (rows->value(r, 3).toString().isEmpty()) {
            QCOMPARE(filled, 1); // the only attachment, removed
            continue;
        }
        QVERIFY(filled <= 4);
        const QDate date = rows->value(r, 2).toDateTime().date();
        QVERIFY2(date.isValid(), "archived without a document date");
        for (int slot = 1; slot <= filled; ++slot) {
            const QString path = rows->value(r, 2 + slot).toString();
            QCOMPARE(path, expectedArchivePath(m_archiveRoot, date, rows->value(r, 0).toInt(),
                                               rows->value(r, 1).toInt(), slot));
            QCOMPARE(head(path, 5), QByteArray("%PDF-"));
            ++files;
        }
    }
    // Between 80 and 160 archived declarations, exclusive.
    QVERIFY2(archived > kDeclarations / 5 && archived < kDeclarations * 2 / 5,
             qPrintable(QString::number(archived)));
    // More files than archived rows, so some declarations hold several attachments.
    QVERIFY(files > archived);
}

// With archiveRoot left at its default, paths are built on the relative root arsiv, and no folder
// is made either there or in the fixture's folder.
void TestDemoData::placeholderRootWritesNoFiles()
{
    CustomsFixture f;
    QVERIFY(f.ok());
    DemoOptions options;
    options.declarations = 120;
    QVERIFY(fillDemoCustomsData(f.db(), options).ok());
    const auto rows = f.db().query(u"SELECT DOSYAYIL, DOSYANO, EVRAKTARIHI, Pdfpath FROM DOSYALAR "
                                   u"WHERE Pdfpath <> ''"_s);
    QVERIFY(rows);
    QVERIFY(rows->rowCount() > 0);
    for (qsizetype r = 0; r < rows->rowCount(); ++r) {
        QCOMPARE(rows->value(r, 3).toString(),
                 expectedArchivePath(u"arsiv"_s, rows->value(r, 2).toDateTime().date(),
                                     rows->value(r, 0).toInt(), rows->value(r, 1).toInt(), 1));
    }
    QVERIFY(!QFileInfo::exists(u"arsiv"_s));
    QCOMPARE(QDir(f.dir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

// A first run builds the whole demo in the named folder and leaves nothing else in its parent. A
// second run finds it finished and takes it as it is.
void TestDemoData::prepareDemoInstallBuildsOnceAndReuses()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString folder = parent.filePath(u"Tovarmesk Demo"_s);
    DemoOptions options;
    options.declarations = 150;

    const auto first = prepareDemoInstall(folder, options);
    QVERIFY2(first.ok(), qPrintable(first ? QString() : first.failure().description));
    QCOMPARE(first->folder, folder);
    QCOMPARE(first->installDir, folder + u"/Tovarmesk"_s);
    QCOMPARE(first->databasePath, folder + u"/DoraxDB.sqlite"_s);
    QCOMPARE(first->archiveRoot, folder + u"/Arsiv"_s);
    QCOMPARE(first->inbox, folder + u"/Gelen Taramalar"_s);
    // Nothing of the build is left beside it.
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"Tovarmesk Demo"_s});

    // The settings the demo writes are read back through the install's own paths.
    const InstallPaths paths(first->installDir);
    const auto connection = readSettingsLines(paths.connectionFile());
    QVERIFY(connection);
    // The connection names the SQLite file in native separators; its last two lines are empty.
    QCOMPARE(*connection, (QStringList{u"SQLITE"_s, QDir::toNativeSeparators(first->databasePath),
                                       QString(), QString()}));
    VERIFY_OWNER_ONLY(paths.connectionFile());
    QCOMPARE(ArsivYeri_oku(paths), QDir::toNativeSeparators(first->archiveRoot));
    QVERIFY(QFileInfo(paths.placeholderFile()).isFile());
    // The placeholder file exists and is empty.
    QCOMPARE(QFileInfo(paths.placeholderFile()).size(), 0);
    // Recipients can be picked from the demo's address book.
    const auto mail = readMailSettings(paths);
    QVERIFY(mail);
    const auto book = readAddressBook(mail->addressBook);
    QVERIFY(book);
    QCOMPARE(book->size(), 3);

    // The connection file is enough to reach the data, and archived rows point into the demo.
    Database db(u"demo-install-test"_s);
    // The connection file alone is enough to open the demo database.
    QVERIFY(db.open(connectionSettingsFrom(*connection), 0).ok());
    const auto count = db.query(u"SELECT COUNT(*) FROM DOSYALAR"_s);
    QVERIFY(count);
    QCOMPARE(count->value(0, 0).toInt(), options.declarations);
    const auto archived = db.query(u"SELECT Pdfpath FROM DOSYALAR WHERE Pdfpath <> ''"_s);
    QVERIFY(archived && archived->rowCount() > 0);
    for (qsizetype r = 0; r < archived->rowCount(); ++r) {
        const QString path = archived->value(r, 0).toString();
        // Every stored attachment path lies under the demo's archive root and holds a PDF.
        QVERIFY2(path.startsWith(QDir::toNativeSeparators(first->archiveRoot + u'/')),
                 qPrintable(path));
        QCOMPARE(head(path, 5), QByteArray("%PDF-"));
    }
    db.close();

    const QStringList inbox = QDir(first->inbox).entryList(QDir::Files);
    // The inbox holds at least ten PDFs. At least one name has Turkish letters and at least one
    // has a space, so file handling meets both.
    QVERIFY2(inbox.size() >= 10, qPrintable(inbox.join(u", "_s)));
    bool turkishLetters = false;
    bool blank = false;
    for (const QString &name : inbox) {
        QVERIFY(name.endsWith(u".pdf"_s));
        QCOMPARE(head(QDir(first->inbox).filePath(name), 5), QByteArray("%PDF-"));
        turkishLetters = turkishLetters || name.contains(QRegularExpression(u"[çğıöşüÇĞİÖŞÜ]"_s));
        blank = blank || name.contains(u' ');
    }
    QVERIFY(turkishLetters);
    QVERIFY(blank);

    // A second run takes what is there, as it is.
    QVERIFY(QFile::remove(QDir(first->inbox).filePath(inbox.first())));
    const QDateTime databaseWritten = QFileInfo(first->databasePath).lastModified();
    const auto second = prepareDemoInstall(folder, options);
    QVERIFY(second.ok());
    QCOMPARE(second->folder, first->folder);
    QCOMPARE(second->installDir, first->installDir);
    QCOMPARE(second->databasePath, first->databasePath);
    QCOMPARE(second->archiveRoot, first->archiveRoot);
    QCOMPARE(second->inbox, first->inbox);
    // The inbox still lacks the removed file, and the database file's time is unchanged, so the
    // second run built nothing.
    QCOMPARE(QDir(first->inbox).entryList(QDir::Files).size(), inbox.size() - 1);
    QCOMPARE(QFileInfo(first->databasePath).lastModified(), databaseWritten);
}

// The folder has the install subfolder and an empty database file but no finished demo. The run
// fails with FileAlreadyExists, the file stays at 0 bytes, and nothing is added beside the folder.
void TestDemoData::prepareDemoInstallLeavesForeignFolderAlone()
{
    // A folder that holds something but no finished demo is neither trusted nor overwritten.
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString folder = parent.filePath(u"demo"_s);
    QVERIFY(QDir().mkpath(folder + u"/Tovarmesk/Arsiv"_s));
    QFile half(folder + u"/DoraxDB.sqlite"_s);
    QVERIFY(half.open(QIODevice::WriteOnly));
    half.close();

    DemoOptions options;
    options.declarations = 20;
    const auto result = prepareDemoInstall(folder, options);
    QVERIFY(!result.ok());
    QCOMPARE(result.failure().number, FailureCode::FileAlreadyExists);
    QCOMPARE(QFileInfo(folder + u"/DoraxDB.sqlite"_s).size(), 0);
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"demo"_s});
}

// A missing parent folder gives PathNotFound; a folder already at the target path gives
// FileAlreadyExists.
void TestDemoData::writeSamplePdfFailsWithoutFolder_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("existingFolder");
    QTest::addColumn<int>("number");
    QTest::newRow("missing folder") << u"yok/belge.pdf"_s << QString() << FailureCode::PathNotFound;
    QTest::newRow("folder in the way")
        << u"belge.pdf"_s << u"belge.pdf"_s << FailureCode::FileAlreadyExists;
}

void TestDemoData::writeSamplePdfFailsWithoutFolder()
{
    QFETCH(QString, relative);
    QFETCH(QString, existingFolder);
    QFETCH(int, number);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Makes a folder named like the file to be written.
    if (!existingFolder.isEmpty())
        QVERIFY(QDir(dir.path()).mkpath(existingFolder));
    const QString path = dir.filePath(relative);
    const Status written = writeSamplePdf(path, {u"FATURA"_s, u"Toplam: 10,00 EUR"_s});
    QVERIFY(!written.ok());
    QCOMPARE(written.failure().number, number);
    // No file is left at the path after a failed write.
    QVERIFY(!QFileInfo(path).isFile());
    // The same document does go into a folder that exists.
    QVERIFY(writeSamplePdf(dir.filePath(u"fatura.pdf"_s), {u"FATURA"_s}).ok());
    QCOMPARE(head(dir.filePath(u"fatura.pdf"_s), 5), QByteArray("%PDF-"));
}

// A full application object, as the test target is built with QTEST_MAIN.
QTEST_MAIN(TestDemoData)
#include "tst_demodata.moc"
