/*
 * Tests of the archive's naming helpers. archiveFolders builds the year and year_month folders
 * under a root in native separators. nextArchiveName and storeColumn map a store index to a file
 * name and its column, and removalColumn gets that column back from the name alone.
 * isUnsafeFileName decides which names are refused.
 */
#include "archive/archive.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestArchiveNames : public QObject
{
    Q_OBJECT

private slots:
    void folders_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("target");
        QTest::newRow("folder") << u"/srv/Arsiv"_s << u"/srv/Arsiv/2010/2010_03/"_s;
        // A root ending in its separator gives the same folders, without a doubled separator.
        QTest::newRow("folder with its separator")
            << u"/srv/Arsiv/"_s << u"/srv/Arsiv/2010/2010_03/"_s;
        QTest::newRow("root") << u"/"_s << u"/2010/2010_03/"_s;
#ifdef Q_OS_WIN
        // Spelled with Windows' own separator whichever the settings use.
        QTest::newRow("drive, written with /") << u"D:/ARSIV"_s << u"D:/ARSIV/2010/2010_03/"_s;
        QTest::newRow("drive root as stored") << u"C:"_s << u"C:/2010/2010_03/"_s;
        QTest::newRow("share") << u"\\\\sunucu\\arsiv\\"_s << u"//sunucu/arsiv/2010/2010_03/"_s;
#endif
    }
    void folders()
    {
        QFETCH(QString, root);
        QFETCH(QString, target);
        const ArchiveFolders folders = archiveFolders(root, u"2010"_s, u"03"_s);
        QCOMPARE(folders.targetFolder, QDir::toNativeSeparators(target));
        // The year folder is the target less its last eight characters, "2010_03/":
        // "/srv/Arsiv/2010/2010_03/" gives "/srv/Arsiv/2010/".
        QCOMPARE(folders.yearFolder, QDir::toNativeSeparators(target.chopped(8)));
    }

    void names_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("column");
        // Index 0 has no suffix and column PdfPath; index n from 1 has suffix _(n+1) and column
        // PdfPath(n+1), so 8 gives _9 and PdfPath9.
        QTest::newRow("first") << 0 << u"2010_000123.pdf"_s << u"PdfPath"_s;
        QTest::newRow("second") << 1 << u"2010_000123_2.pdf"_s << u"PdfPath2"_s;
        QTest::newRow("ninth") << 8 << u"2010_000123_9.pdf"_s << u"PdfPath9"_s;
    }
    void names()
    {
        QFETCH(int, stored);
        QFETCH(QString, name);
        QFETCH(QString, column);
        QCOMPARE(nextArchiveName(u"2010"_s, u"000123"_s, stored), name);
        QCOMPARE(storeColumn(stored), column);
        // Removal finds the column a store wrote from the name alone.
        QCOMPARE(removalColumn(u"/srv/Arsiv/2010/2010_03/"_s + name), column);
    }

    void unsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unsafe");
        QTest::newRow("archive name") << u"2010_000123_2.pdf"_s << false;
        // Two points inside a name are allowed; only "..", the empty name and names holding a
        // slash or backslash are unsafe.
        QTest::newRow("two points in a name") << u"2010_..pdf"_s << false;
        QTest::newRow("parent") << u".."_s << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("slash") << u"2010_12/4.pdf"_s << true;
        QTest::newRow("backslash") << u"2010_12\\4.pdf"_s << true;
    }
    void unsafeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, unsafe);
        QCOMPARE(isUnsafeFileName(name), unsafe);
    }
};

QTEST_GUILESS_MAIN(TestArchiveNames)
#include "tst_archivenames.moc"
