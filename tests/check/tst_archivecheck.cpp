// The archive check: what it finds in an archive with one fault of each kind beside records that
// are in order, what it prints, that it changes nothing, and its window.

#include "check/archivecheck.h"
#include "check/frmarsivkontrol.h"
#include "common/handoff.h"
#include "customsfixture.h"
#include "platform/clock.h"
#include "platform/datagrid.h"
#include "platform/resultsetmodel.h"
#include "recordfixture.h"
#include "scriptedprompter.h"
#include "testinstall.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An installation whose archive root is set, with its customs database.
struct Archive
{
    CustomsFixture customs;
    TestInstall install;
    const QString root = install.archiveRoot();
    const QString folder = root + u"/2010/2010_03/"_s;

    Archive()
    {
        install.writeArchiveLocation(root);
        QDir().mkpath(folder);
    }

    // A small file at the path, its folders made.
    static QString file(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write("%PDF-1.4\n" + path.toUtf8()) <= 0)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    void declare(int id, int number, const QVariantMap &columns)
    {
        customs.addDeclaration(id, 2010, number, sqlDate(QDate(2010, 3, 5)), 1, columns);
    }

    // Records in order: two slots, the second recorded with a doubled separator and "."; a path
    // stored with blanks around it; a declaration with nothing stored.
    void addSound()
    {
        declare(11, 45,
                {{u"Pdfpath"_s, file(folder + u"2010_000045.pdf"_s)},
                 {u"Pdfpath2"_s, root + u"/2010//2010_03/./2010_000045_2.pdf"_s}});
        file(folder + u"2010_000045_2.pdf"_s);
        declare(12, 46, {{u"Pdfpath"_s, u"  "_s + file(folder + u"2010_000046.pdf"_s) + u" "_s}});
        declare(17, 51, {});
    }

    // One fault of each kind. The sibling folder root + "2" begins with the root's text, and a
    // link inside the archive leads into it.
    void addFaults()
    {
        declare(13, 47, {{u"Pdfpath"_s, folder + u"2010_000047\tkopya.pdf"_s}});
        declare(14, 48,
                {{u"Pdfpath"_s, file(folder + u"2010_000048.pdf"_s)},
                 {u"Pdfpath2"_s, folder + u"2010_000045.pdf"_s}});
        declare(15, 49,
                {{u"Pdfpath"_s, u""_s}, {u"Pdfpath2"_s, file(folder + u"2010_000049_2.pdf"_s)}});
        declare(16, 50, {{u"Pdfpath"_s, file(sibling() + u"/2010/2010_03/2010_000050.pdf"_s)}});
        // The leftover of a store cut short an hour ago; one made moments ago may be a store
        // still going on, and is told as such.
        QFile leftover(file(folder + u".tovarmesk-a1b2c3.tmp"_s));
        leftover.open(QIODevice::ReadWrite);
        leftover.setFileTime(Clock::now().addSecs(-3600), QFileDevice::FileModificationTime);
#ifndef Q_OS_WIN
        // Windows' own folder links are junctions, which Wine cannot make; what QFile::link
        // makes there is a shortcut, a file of its own.
        QFile::link(sibling() + u"/2010"_s, root + u"/2010/baglanti"_s);
#endif
    }
    QString sibling() const { return root + u'2'; }

    Result<ArchiveCheck> check() { return checkArchive(customs.db(), install.paths()); }

    // Every value of every declaration, and every file of the installation with its size and
    // time: what a check must leave as it was.
    QStringList state()
    {
        QStringList state;
        const auto rows = customs.db().query(u"SELECT * FROM DOSYALAR ORDER BY DOSYAID"_s);
        for (qsizetype row = 0; rows && row < rows->rowCount(); ++row) {
            QStringList values;
            for (qsizetype column = 0; column < rows->columnCount(); ++column)
                values.append(rows->value(row, column).toString());
            state.append(values.join(u'|'));
        }
        QDirIterator it(install.root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            state.append(info.filePath() + u' ' + QString::number(info.size()) + u' ' +
                         info.lastModified().toString(Qt::ISODateWithMs));
        }
        state.sort();
        return state;
    }
};

} // namespace

class TestArchiveCheck : public QObject
{
    Q_OBJECT

private slots:
    void reportsEachFaultOnce()
    {
        Archive archive;
        archive.addSound();
        archive.addFaults();
        const auto check = archive.check();
        QVERIFY2(check.ok(), check.ok() ? "" : qPrintable(check.failure().description));
        QVERIFY(hasFindings(*check));
        for (int kind = 0; kind < kArchiveFindingKinds; ++kind)
            QCOMPARE(check->count(ArchiveFindingKind(kind)), 1);

        const QString &f = archive.folder;
        const QStringList expected = {
            u"Tür\tDOSYAID\tDosya No\tSlot\tYol\tAçıklama"_s,
            u"DOSYA_YOK\t13\t2010/000047\t1\t"_s + f +
                u"2010_000047 kopya.pdf\tKayıtlı yolda dosya yok."_s,
            u"KAYITSIZ_DOSYA\t\t\t\t"_s + native(f + u".tovarmesk-a1b2c3.tmp"_s) +
                u"\tHiçbir kayıt bu dosyayı göstermiyor."_s,
            u"CIFT_KAYIT\t11,14\t2010/000045,2010/000048\t1,2\t"_s + f +
                u"2010_000045.pdf\tAynı dosya birden çok yerde kayıtlı: 2010/000045 slot 1, "
                u"2010/000048 slot 2."_s,
            u"SLOT_BOSLUGU\t15\t2010/000049\t2\t"_s + f +
                u"2010_000049_2.pdf\tSlot 1 boş iken slot 2 dolu: bu boşluk yeni PDF kaydını "
                u"engelleyebilir."_s,
            u"ARSIV_DISI\t16\t2010/000050\t1\t"_s + archive.sibling() +
                u"/2010/2010_03/2010_000050.pdf\tKayıtlı yol arşiv klasörünün ("_s + archive.root +
                u") dışında."_s,
        };
        QCOMPARE(checkReportLines(*check, true), expected);

        const QStringList readable = checkReportLines(*check, false);
        QCOMPARE(readable.mid(0, 5),
                 QStringList({u"Kaydı olup dosyası olmayan: 1"_s, u"Kaydı olmayan dosya: 1"_s,
                              u"İki yerde kayıtlı: 1"_s, u"Boş slot arası: 1"_s,
                              u"Arşiv dışı yol: 1"_s}));
        QCOMPARE(readable.size(), 10);
        QCOMPARE(readable.at(7),
                 u"İki yerde kayıtlı | 2010/000045 (DOSYAID 11) slot 1, 2010/000048 (DOSYAID 14) "
                 u"slot 2 | "_s +
                     f +
                     u"2010_000045.pdf | Aynı dosya birden çok yerde kayıtlı: 2010/000045 slot "
                     u"1, 2010/000048 slot 2."_s);
    }

    // A path recorded by another spelling of the archive, as a workstation that reaches the share
    // under another name records it, leads to a file under the root: that file has its record,
    // and the path lies in the archive. Two spellings of one file are one file recorded twice.
    void anotherSpellingOfTheArchiveIsTheArchive_data()
    {
        QTest::addColumn<QString>("link");     // a link made beside the archive, to
        QTest::addColumn<QString>("target");   // this, below the install's folder
        QTest::addColumn<QString>("recorded"); // the path recorded, below the install's folder
        QTest::addColumn<bool>("shared");      // a second declaration records the file as it is
        QTest::newRow("a link to the root") << u"paylaşım"_s << u"Arsiv Kökü"_s
                                            << u"paylaşım/2010/2010_03/2010_000052.pdf"_s << false;
        QTest::newRow("a link to a month folder")
            << u"mart"_s << u"Arsiv Kökü/2010/2010_03"_s << u"mart/2010_000052.pdf"_s << false;
        QTest::newRow("a link to the file itself")
            << u"tarama.pdf"_s << u"Arsiv Kökü/2010/2010_03/2010_000052.pdf"_s << u"tarama.pdf"_s
            << false;
        // "=" before the name: a hard link, a second name of the same file.
        QTest::newRow("a second name of the file")
            << u"=ikinci ad.pdf"_s << u"Arsiv Kökü/2010/2010_03/2010_000052.pdf"_s
            << u"ikinci ad.pdf"_s << false;
        QTest::newRow("recorded again under another spelling")
            << u"paylaşım"_s << u"Arsiv Kökü"_s << u"paylaşım/2010/2010_03/2010_000052.pdf"_s
            << true;
    }
    void anotherSpellingOfTheArchiveIsTheArchive()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QString, recorded);
        QFETCH(bool, shared);
#ifdef Q_OS_WIN
        // Windows' own links are junctions and symbolic links, which Wine cannot make.
        if (!link.startsWith(u'='))
            QSKIP("a junction or symbolic link: not made here (Wine)");
#endif
        Archive archive;
        archive.addSound();
        const QString base = archive.install.root() + u'/';
        const QString file = Archive::file(archive.folder + u"2010_000052.pdf"_s);
        if (link.startsWith(u'='))
            QVERIFY(RecordFixture::hardLink(base + target, base + link.mid(1)));
        else
            QVERIFY(QFile::link(base + target, base + link));
        archive.declare(18, 52, {{u"Pdfpath"_s, base + recorded}});
        if (shared)
            archive.declare(19, 53, {{u"Pdfpath"_s, file}});

        const auto check = archive.check();
        QVERIFY(check.ok());
        QStringList found;
        for (const ArchiveFinding &finding : check->findings)
            found.append(findingKindCode(finding.kind) + u' ' + finding.path);
        QCOMPARE(found, shared ? QStringList{u"CIFT_KAYIT "_s + base + recorded} : QStringList());
    }

    // A path as another workstation spells the share (its own drive letter), which this one
    // cannot reach: the archive file at that place is not called unrecorded, which would invite
    // a clerk to delete it; the slot is told as not reachable from here.
    void aSpellingThisStationCannotReachLeavesItsFileAlone()
    {
        Archive archive;
        archive.addSound();
        const QString file = Archive::file(archive.folder + u"2010_000052.pdf"_s);
        const QString elsewhere = u"/mnt/başka istasyon/ARSIV/2010/2010_03/2010_000052.pdf"_s;
        archive.declare(18, 52, {{u"Pdfpath"_s, elsewhere}});

        const auto check = archive.check();
        QVERIFY(check.ok());
        QCOMPARE(
            checkReportLines(*check, true).mid(1),
            QStringList{u"DOSYA_YOK\t18\t2010/000052\t1\t"_s + elsewhere +
                        u"\tKayıtlı yola bu bilgisayardan ulaşılamıyor (başka bir iş "
                        u"istasyonunun sürücü harfi ya da paylaşım adı olabilir); arşivdeki "_s +
                        native(file) + u" bu kaydın dosyası olabilir, silmeyiniz."_s});
    }

    void changesNothing()
    {
        Archive archive;
        archive.addSound();
        archive.addFaults();
        const QStringList before = archive.state();
        QVERIFY(archive.check().ok());
        QCOMPARE(archive.state(), before);
    }

    void soundArchiveHasNoFindings()
    {
        Archive archive;
        archive.addSound();
        // What the desktop leaves in a folder it showed is no finding.
        Archive::file(archive.root + u"/Thumbs.db"_s);
        const auto check = archive.check();
        QVERIFY(check.ok());
        QVERIFY(!hasFindings(*check));
        QCOMPARE(check->recordedPaths, 3);
        QCOMPARE(check->archiveFiles, 3);
        QCOMPARE(archiveCountsLine(*check),
                 u"Kaydı olup dosyası olmayan: 0   Kaydı olmayan dosya: 0   İki yerde kayıtlı: 0   "
                 u"Boş slot arası: 0   Arşiv dışı yol: 0"_s);
        QCOMPARE(checkReportLines(*check, true).size(), 1);
    }

    void failsWithoutUsableRoot_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("description");
        QTest::newRow("not set") << u""_s
                                 << u"Arşiv kontrol edilemez: ayarlarda arşiv klasörü "
                                    u"belirtilmemiş."_s;
        QTest::newRow("relative") << u"Arsiv"_s
                                  << u"Arşiv kontrol edilemez: ayarlardaki arşiv klasörü tam bir "
                                     u"yol değil: Arsiv"_s;
#ifdef Q_OS_WIN
        const QString missing = u"C:\\yok\\Arsiv"_s;
#else
        const QString missing = u"/yok/Arsiv"_s;
#endif
        QTest::newRow("missing") << missing
                                 << u"Arşiv kontrol edilemez: ayarlardaki arşiv klasörü "
                                    u"bulunamadı: "_s + missing;
    }
    void failsWithoutUsableRoot()
    {
        QFETCH(QString, location);
        QFETCH(QString, description);
        Archive archive;
        archive.addSound();
        archive.install.writeArchiveLocation(location);
        const auto check = archive.check();
        QVERIFY(!check.ok());
        QCOMPARE(check.failure().description, description);
    }

    void failsWhenRecordsCannotBeRead()
    {
        Archive archive;
        QVERIFY(archive.customs.db().execute(u"DROP TABLE dbo.KALEMLER"_s).ok());
        QVERIFY(archive.customs.db().execute(u"DROP TABLE dbo.DOSYALAR"_s).ok());
        const auto check = archive.check();
        QVERIFY(!check.ok());
        QVERIFY(check.failure().description.contains(u"DOSYALAR"_s));
    }

    void windowListsAndOpensFindings()
    {
        Archive archive;
        archive.addSound();
        archive.addFaults();
        ScriptedPrompter prompter;
        HandOff handOff;
        FrmArsivKontrol window(archive.customs.db(), prompter, archive.install.paths(), handOff);
        int opened = 0;
        QString openedWith;
        window.setRecordOpener([&] {
            ++opened;
            openedWith = handOff.menu() + u'=' + handOff.value();
            return true;
        });
        window.show();
        auto *open = window.findChild<QPushButton *>(u"CmdKaydiAc"_s);
        QVERIFY(!open->isEnabled());

        QTest::mouseClick(window.findChild<QPushButton *>(u"CmdKontrolEt"_s), Qt::LeftButton);
        QCOMPARE(window.findChild<QLabel *>(u"LblSayilar"_s)->text(),
                 u"Kaydı olup dosyası olmayan: 1   Kaydı olmayan dosya: 1   İki yerde kayıtlı: 1   "
                 u"Boş slot arası: 1   Arşiv dışı yol: 1"_s);
        // Titles in the clerk's words.
        const ResultSetModel *rows = window.grid()->resultModel();
        QStringList titles;
        for (int column = 0; column < rows->columnCount(); ++column)
            titles.append(rows->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(titles, (QStringList{u"Tür"_s, u"ID"_s, u"Dosya No"_s, u"Slot"_s, u"Yol"_s,
                                      u"Açıklama"_s}));
        // The shared path has a row for each of its declarations.
        QStringList ids;
        for (int row = 0; row < rows->rowCount(); ++row)
            ids.append(rows->text(row, 1));
        QCOMPARE(ids, QStringList({u"13"_s, u""_s, u"11"_s, u"14"_s, u"15"_s, u"16"_s}));
        QVERIFY(prompter.shown().isEmpty());

        window.grid()->setCurrentIndex(rows->index(1, 0));
        QVERIFY(!open->isEnabled());
        emit window.grid()->rowActivated(1);
        QCOMPARE(opened, 0);

        window.grid()->setCurrentIndex(rows->index(3, 0));
        QVERIFY(open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(opened, 1);
        QCOMPARE(openedWith, u"DOSYAID=14"_s);
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestArchiveCheck)
#include "tst_archivecheck.moc"
