// One declaration's export into a folder: the report, the copies of its stored PDFs, their
// names within one run, and what is left when a step fails.

#include "customsfixture.h"
#include "export/declarationexport.h"
#include "filesizelimit.h"
#include "recordfixture.h"
#include "testinstall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a file that does not
// exist compares equal to empty bytes.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are made first, so nested names such as "a/scan.pdf" work. A failing QVERIFY or
// QCOMPARE here returns only from this helper, and the calling test carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden files are listed as well, so the exact listings compared below also catch a dot-named
// leftover. Sorting by name keeps the order fixed.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// An office: the customs database, the install with its archive, the stored PDFs, an export
// folder.
struct Office
{
    CustomsFixture customs;
    TestInstall install;
    // Removed together with its contents when the Office is destroyed.
    QTemporaryDir exportDir;
    QString stored; // a folder of stored PDFs outside the archive, as older paths are

    // Inserts sender address 11, whose name holds '&', '<' and '>', characters the HTML report
    // must escape to match the reference file. Points the install at its own archive root.
    Office()
    {
        customs.addLookups();
        customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 11}, {u"ADI"_s, u"Anadolu & Tekstil <A.Ş.>"_s}});
        install.writeConnection(customs.settings());
        install.writeArchiveLocation(install.archiveRoot());
        // Lies under the install root but outside the archive root.
        stored = install.root() + u"/eski"_s;
    }
    QString folder() const { return exportDir.path(); }
    // Writes the bytes under stored, making any subfolders, and returns the full path a
    // declaration then records.
    QString pdf(const QString &name, const QByteArray &bytes)
    {
        const QString path = stored + u'/' + name;
        writeBytes(path, bytes);
        return path;
    }
    // Declaration `id`, file 2010/`number` of 15.03.2010, with the given stored paths.
    void declaration(int id, int number, const QStringList &paths, const QVariantMap &extra = {})
    {
        // Sender 11 is the address the constructor inserted. Rows can override any of these fields
        // through extra.
        QVariantMap row{{u"TESCILNO"_s, u"10340100IM000123"_s},
                        {u"GONDERICIADRESID"_s, 11},
                        {u"ALICIADRESID"_s, 2},
                        {u"BANKAKODU"_s, u"0010"_s},
                        {u"CIKISULKEKODU"_s, u"DE"_s},
                        {u"REJIMKODU"_s, u"4000"_s},
                        {u"GONDERILENGUMRUKKODU"_s, u"340100"_s},
                        {u"FATURATUTARI"_s, 1250.5},
                        {u"FATURADK"_s, u"EUR"_s},
                        {u"KAPADEDI"_s, 12},
                        {u"BRUTAGIRLIK"_s, 100.25},
                        {u"NETAGIRLIK"_s, 90}};
        // Entry 1 goes to Pdfpath, entry n to Pdfpath<n>. Empty entries are skipped, so {first,
        // "", gone} fills Pdfpath and Pdfpath3 only.
        for (int slot = 1; slot <= paths.size(); ++slot) {
            if (!paths.at(slot - 1).isEmpty())
                row.insert(slot == 1 ? u"Pdfpath"_s : u"Pdfpath"_s + QString::number(slot),
                           paths.at(slot - 1));
        }
        // Applied after the fixed fields, so an entry such as GONDERICIADRESID 777 replaces the
        // default 11.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        customs.addDeclaration(id, 2010, number, sqlDate(QDate(2010, 3, 15)), 0, row);
        // Three items: 1 and 3 through addItem, and 2 as a bare KALEMLER row holding only DOSYAID
        // and KALEMNO.
        customs.addItem(id, 1, u"8471300000"_s, u"Dizüstü bilgisayar"_s);
        customs.insert(u"KALEMLER"_s, {{u"DOSYAID"_s, id}, {u"KALEMNO"_s, 2}});
        customs.addItem(id, 3, u"8473300000"_s, u"Bilgisayar parçası"_s);
    }
    BatchExport run(ReportNaming naming = ReportNaming::ByFileNumber)
    {
        // The folder is passed with two leading blanks and one trailing blank. Since the tests
        // find the files under folder(), BatchExport must trim it.
        return BatchExport(customs.db(), install.paths(), u"  "_s + folder() + u" "_s, naming);
    }
};

} // namespace

class TestDeclarationExport : public QObject
{
    Q_OBJECT

private slots:
    // Declaration 40001 records a present PDF in slot 1 and an absent one in slot 3. Only the
    // first is copied. The absent path is listed with one critical notice, yet the export counts
    // as done. The report must equal report.htm with @STORED@ replaced.
    void theReportSaysWhatTheDeclarationHolds()
    {
        Office office;
        const QString first = office.pdf(u"beyanname.pdf"_s, "%PDF-1.4 bir");
        const QString gone = office.stored + u"/fatura.pdf"_s;
        // Slots 1 and 3; slot 2 empty; the file of slot 3 is not there.
        office.declaration(40001, 45, {first, QString(), gone});

        BatchExport batch = office.run();
        QVERIFY(batch.checkFolder());
        const DeclarationExport done = batch.Dosya_Pdf_Cikart(u"40001"_s);

        QVERIFY(!done.failed);
        // Worked example: number 45 of 2010 becomes "2010/000045", zero-padded to six digits. The
        // report name turns the slash into '_' and adds the date as 2010-03-15.
        QCOMPARE(done.fileNumber, u"2010/000045"_s);
        QCOMPARE(done.reportName, u"2010_000045 ( 2010-03-15 ).htm"_s);
        QCOMPARE(done.copied, QStringList{u"beyanname.pdf"_s});
        QCOMPARE(done.missing, QStringList{gone});
        QCOMPARE(done.notices.size(), 1);
        QCOMPARE(done.notices.first().text, gone + u"   isimli kaynak dosya bulunamadı !!!!"_s);
        QCOMPARE(done.notices.first().title, u"Hata !!!"_s);
        QCOMPARE(done.notices.first().icon, Icon::Critical);

        // Exactly the report and one copy; the empty slot 2 and the absent slot 3 leave no file.
        QCOMPARE(filesIn(office.folder()),
                 (QStringList{u"2010_000045 ( 2010-03-15 ).htm"_s, u"beyanname.pdf"_s}));
        QCOMPARE(bytesOf(office.folder() + u"/beyanname.pdf"_s), QByteArray("%PDF-1.4 bir"));

        // The reference report is read relative to the test support folder; its @STORED@ marker
        // stands for the stored folder, which changes on each run.
        QString expected = QString::fromUtf8(
            bytesOf(QStringLiteral(ARSIV_TEST_SUPPORT_DIR) + u"/../export/report.htm"_s));
        expected.replace(u"@STORED@"_s, office.stored);
        QCOMPARE(QString::fromUtf8(bytesOf(office.folder() + u'/' + done.reportName)), expected);
    }

    // The two ReportNaming values swap the file number and the date around the parentheses of the
    // report name.
    void reportNamesAndArchiveFolders_data()
    {
        QTest::addColumn<ReportNaming>("naming");
        QTest::addColumn<QString>("report");
        QTest::newRow("file number first")
            << ReportNaming::ByFileNumber << u"2010_000045 ( 2010-03-15 ).htm"_s;
        QTest::newRow("date first")
            << ReportNaming::ByDeclarationDate << u"2010-03-15 ( 2010_000045 ).htm"_s;
    }

    void reportNamesAndArchiveFolders()
    {
        QFETCH(ReportNaming, naming);
        QFETCH(QString, report);
        Office office;
        // A declaration with no stored paths still gets its report.
        office.declaration(7, 45, {});
        BatchExport batch = office.run(naming);
        QCOMPARE(batch.Dosya_Pdf_Cikart(u"7"_s).reportName, report);
        QVERIFY(QFileInfo::exists(office.folder() + u'/' + report));
        // The declaration's archive folders are made, though nothing goes into them.
        QVERIFY(QFileInfo(office.install.archiveRoot() + u"/2010/2010_03"_s).isDir());
    }

    // Both declarations record files named scan.pdf from different folders. Trace: declaration 1
    // copies a to scan.pdf. Declaration 2 copies b to "scan (2).pdf" and a again to "scan
    // (3).pdf". The suffix starts at 2 and counts up within the run, even for the same source.
    void oneRunNeverReplacesWhatItWrote()
    {
        Office office;
        const QString a = office.pdf(u"a/scan.pdf"_s, "birinci");
        const QString b = office.pdf(u"b/scan.pdf"_s, "ikinci");
        office.declaration(1, 45, {a});
        office.declaration(2, 46, {b, a});

        BatchExport first = office.run();
        QCOMPARE(first.Dosya_Pdf_Cikart(u"1"_s).copied, QStringList{u"scan.pdf"_s});
        const DeclarationExport second = first.Dosya_Pdf_Cikart(u"2"_s);
        QCOMPARE(second.copied, (QStringList{u"scan (2).pdf"_s, u"scan (3).pdf"_s}));
        QCOMPARE(bytesOf(office.folder() + u"/scan.pdf"_s), QByteArray("birinci"));
        QCOMPARE(bytesOf(office.folder() + u"/scan (2).pdf"_s), QByteArray("ikinci"));
        QVERIFY(bytesOf(office.folder() + u'/' + second.reportName)
                    .contains("<td>scan (2).pdf; scan (3).pdf</td>"));

        // A later run replaces the earlier run's files under the same names.
        office.pdf(u"a/scan.pdf"_s, "birinci, yeni");
        // A new BatchExport starts its naming afresh, so scan.pdf is overwritten with the new
        // bytes. The 5 files are scan.pdf, "scan (2).pdf", "scan (3).pdf" and the two reports, the
        // first report rewritten under its same name.
        BatchExport again = office.run();
        QCOMPARE(again.Dosya_Pdf_Cikart(u"1"_s).copied, QStringList{u"scan.pdf"_s});
        QCOMPARE(bytesOf(office.folder() + u"/scan.pdf"_s), QByteArray("birinci, yeni"));
        QCOMPARE(filesIn(office.folder()).size(), 5);
    }

    void aDeclarationThatCannotBeExportedLeavesNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");

        // Declaration 3 records sender 777 and declaration 4 receiver 778, ids no ADRES row
        // inserted here holds; 99 is no declaration at all.
        QTest::newRow("no sender") << u"3"_s
                                   << u"Invalid use of Null\r\n2010/000047 dosyasının gönderen / "
                                      u"ihracatçı bilgisi boş (GONDERICI_ADI)."_s
                                   << u"94"_s;
        QTest::newRow("no receiver")
            << u"4"_s
            << u"Invalid use of Null\r\n2010/000048 dosyasının alıcı bilgisi boş (ALICI_ADI)."_s
            << u"94"_s;
        QTest::newRow("no such declaration")
            << u"99"_s << u"99 ID numaralı kaydın detay bilgilerine ulaşılamadı.."_s
            << u"Bilgilendirme Bölümü"_s;
    }

    // A failing declaration must leave the export folder empty, with neither report nor copy, and
    // must not stop the batch. Declaration 1 next yields its report and one PDF, 2 files.
    void aDeclarationThatCannotBeExportedLeavesNothing()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QString, title);
        Office office;
        office.declaration(1, 45, {office.pdf(u"a.pdf"_s, "a")});
        office.declaration(3, 47, {office.pdf(u"c.pdf"_s, "c")}, {{u"GONDERICIADRESID"_s, 777}});
        office.declaration(4, 48, {office.pdf(u"d.pdf"_s, "d")}, {{u"ALICIADRESID"_s, 778}});

        BatchExport batch = office.run();
        const DeclarationExport failed = batch.Dosya_Pdf_Cikart(id);
        QVERIFY(failed.failed);
        QCOMPARE(failed.notices.size(), 1);
        QCOMPARE(failed.notices.first().text, text);
        QCOMPARE(failed.notices.first().title, title);
        QVERIFY(filesIn(office.folder()).isEmpty());

        // The next declaration goes on as usual.
        const DeclarationExport next = batch.Dosya_Pdf_Cikart(u"1"_s);
        QVERIFY(!next.failed);
        QCOMPARE(filesIn(office.folder()).size(), 2);
    }

    void aCopyCutShortLeavesNoFileUnderItsNameOnLinux()
    {
#ifdef Q_OS_WIN
        QSKIP("a full disk is made with Linux's file size limit");
#else
        // Two stored files: a small one and one of 300 KB, three times the limit set below.
        Office office;
        office.declaration(1, 45,
                           {office.pdf(u"kucuk.pdf"_s, "küçük"),
                            office.pdf(u"buyuk.pdf"_s, QByteArray(300 * 1024, 'x'))});
        // Files larger than 100 KB cannot be written, as on a full disk.
        BatchExport batch = office.run();
        // The FileSizeLimit lives only inside the lambda, so only this export call runs under it,
        // and the file reads below do not.
        const DeclarationExport cut = [&batch] {
            const FileSizeLimit limit(100 * 1024);
            return batch.Dosya_Pdf_Cikart(u"1"_s);
        }();

        QVERIFY(cut.failed);
        QCOMPARE(cut.notices.size(), 1);
        // The notice is titled "61" and names the destination path of the copy that could not be
        // written.
        QCOMPARE(cut.notices.first().title, u"61"_s);
        QCOMPARE(cut.notices.first().text,
                 u"Dosya yazılamadı (disk dolu): "_s + office.folder() + u"/buyuk.pdf"_s);
        // The report is there and names only the copy that was written; no copy of the other,
        // whole or partial, and no hidden leftover.
        QCOMPARE(filesIn(office.folder()), (QStringList{cut.reportName, u"kucuk.pdf"_s}));
        // copied lists only the copy that was fully written, even though the declaration as a
        // whole failed.
        QCOMPARE(cut.copied, QStringList{u"kucuk.pdf"_s});
        QVERIFY(bytesOf(office.folder() + u'/' + cut.reportName)
                    .contains("<b>Ekler:</b></td><td>kucuk.pdf</td>"));
#endif
    }

    // No copy replaces a file that a declaration records, wherever it lies and however it is
    // recorded: the copy takes the run's next free name, and the report names that.
    void recordedFilesAreNeverReplaced_data()
    {
        // How the second declaration records the file lying in the export folder.
        QTest::addColumn<int>("how"); // 0 as it lies, 1 through a link, 2 by a folder not reachable
        // With how 0 the second declaration records the file in the export folder by its own path.
        QTest::newRow("recorded in the export folder") << 0;
        QTest::newRow("recorded through a link to the export folder") << 1;
        QTest::newRow("recorded by another workstation's drive") << 2;
    }
    // The export folder already holds a tarama.pdf that declaration 2 records, while declaration 1
    // copies another file of that name. Trace: declaration 1's copy skips tarama.pdf and becomes
    // "tarama (2).pdf". Declaration 2's file is copied to "tarama (3).pdf" when its recorded path
    // can be reached (how 0 or 1). With how 2 nothing is copied for it, yet it does not fail. In
    // every row the existing file keeps its bytes.
    void recordedFilesAreNeverReplaced()
    {
        QFETCH(int, how);
#ifdef Q_OS_WIN
        // Windows' own second names are junctions and symbolic links, which Wine cannot make.
        if (how == 1)
            QSKIP("a junction or symbolic link: not made here (Wine)");
#endif
        Office office;
        const QString elsewhere = office.pdf(u"tarama.pdf"_s, "birinci beyanname");
        const QString inFolder = office.folder() + u"/tarama.pdf"_s;
        writeBytes(inFolder, "ikinci beyanname");
        QString recordedAs = inFolder;
        if (how == 1) {
            // On Unix QFile::link makes a symbolic link, so the recorded path names the export
            // folder's file under another spelling.
            QVERIFY(QFile::link(office.folder(), office.install.root() + u"/paylaşım"_s));
            recordedAs = office.install.root() + u"/paylaşım/tarama.pdf"_s;
        } else if (how == 2) {
            // Another workstation's spelling of the share, which this one cannot reach: the
            // file here may be it.
            recordedAs = u"/mnt/başka istasyon/Dışa Aktarım/tarama.pdf"_s;
        }
        office.declaration(1, 45, {elsewhere});
        office.declaration(2, 46, {recordedAs});

        BatchExport batch = office.run();
        const DeclarationExport first = batch.Dosya_Pdf_Cikart(u"1"_s);
        const DeclarationExport second = batch.Dosya_Pdf_Cikart(u"2"_s);
        QVERIFY(!first.failed && !second.failed);
        QCOMPARE(first.copied, QStringList{u"tarama (2).pdf"_s});
        QCOMPARE(second.copied, how == 2 ? QStringList() : QStringList{u"tarama (3).pdf"_s});
        QCOMPARE(bytesOf(inFolder), QByteArray("ikinci beyanname"));
        QCOMPARE(bytesOf(office.folder() + u"/tarama (2).pdf"_s), QByteArray("birinci beyanname"));
        if (how != 2)
            QCOMPARE(bytesOf(office.folder() + u"/tarama (3).pdf"_s),
                     QByteArray("ikinci beyanname"));
        QVERIFY(bytesOf(office.folder() + u'/' + first.reportName)
                    .contains("<b>Ekler:</b></td><td>tarama (2).pdf</td>"));
        // The database still records the path exactly as given; the export leaves the recorded
        // paths as they were.
        QCOMPARE(office.customs.recordedPaths(2), QStringList{recordedAs});
    }

    // Without its archive folder the run says so once and goes on, making no archive folders.
    void aMissingArchiveFolderIsToldOnce()
    {
        // The archive location is pointed at a folder that does not exist. archiveNotice() gives
        // the message once, with native separators, while the export runs without notices and does
        // not create the folder. checkFolder() still passes. Pointing back at the real root clears
        // the notice.
        Office office;
        office.declaration(1, 45, {office.pdf(u"a.pdf"_s, "a")});
        const QString gone = office.install.root() + u"/Taşınan Arşiv"_s;
        office.install.writeArchiveLocation(gone);
        BatchExport batch = office.run();
        QCOMPARE(batch.archiveNotice(),
                 u"Ayarlardaki arşiv klasörü bulunamadı: "_s + QDir::toNativeSeparators(gone) +
                     u"\r\nPdf dosyaları yine çıkartılacak; arşivde yıl ve ay klasörleri "
                     u"oluşturulmayacak."_s);
        const DeclarationExport done = batch.Dosya_Pdf_Cikart(u"1"_s);
        QVERIFY(!done.failed);
        QVERIFY(done.notices.isEmpty());
        QCOMPARE(done.copied, QStringList{u"a.pdf"_s});
        QVERIFY(!QFileInfo::exists(gone));
        QVERIFY(office.run().checkFolder());
        office.install.writeArchiveLocation(office.install.archiveRoot());
        QCOMPARE(office.run().archiveNotice(), QString());
    }

    void aFolderThatTakesNoFilesIsToldOnce()
    {
#ifdef Q_OS_WIN
        // Windows refuses files by an access list, which Wine does not keep; a folder's
        // read-only mark refuses nothing.
        QSKIP("a folder that refuses files needs an access list: not made here (Wine)");
#endif
        Office office;
        // Owner read and execute only, so no file can be made in the folder.
        QFile::setPermissions(office.folder(), QFile::ReadOwner | QFile::ExeOwner);
        // WithoutFileRights is active only while checkFolder() runs inside the lambda.
        const Status checked = [&office] {
            const WithoutFileRights clerk;
            return office.run().checkFolder();
        }();
        // Write permission is restored before the checks, so a failing QVERIFY still leaves the
        // temporary folder writable.
        QFile::setPermissions(office.folder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!checked);
        // The failure description must name the refused folder.
        QVERIFY(checked.failure().description.contains(office.folder()));
    }

    // Copies made into the archive would replace archived PDFs of other declarations, and made
    // into the scan inbox, the unfiled scans that bear the same names. Either is refused however
    // its folder is reached.
    void theArchiveAndTheInboxAreNoExportFolders_data()
    {
        // Each row picks the archive or the inbox as root, a subpath below it, and whether the
        // folder is reached through a link.
        QTest::addColumn<bool>("inbox");
        QTest::addColumn<QString>("below");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("the archive root") << false << QString() << false;
        QTest::newRow("a month folder") << false << u"/2010/2010_03"_s << false;
        QTest::newRow("the archive through a link") << false << u"/2010"_s << true;
        QTest::newRow("the inbox") << true << QString() << false;
        QTest::newRow("the inbox through a link") << true << QString() << true;
    }

    void theArchiveAndTheInboxAreNoExportFolders()
    {
        QFETCH(bool, inbox);
        QFETCH(QString, below);
        QFETCH(bool, throughLink);
#ifdef Q_OS_WIN
        // Windows' own second names are junctions and symbolic links, which Wine cannot make.
        if (throughLink)
            QSKIP("a junction or symbolic link: not made here (Wine)");
#endif
        Office office;
        const QString root =
            inbox ? office.install.root() + u"/Gelen Taramalar"_s : office.install.archiveRoot();
        // The inbox location is written in every row, so the check knows both protected folders
        // even when the archive is the one tested.
        QVERIFY(writeInboxFolder(office.install.paths(),
                                 office.install.root() + u"/Gelen Taramalar"_s));
        QVERIFY(QDir().mkpath(root + below));
        QString folder = root + below;
        // A link named kısayol points at the root, and the export folder is given through it, so
        // the refusal must see through the link.
        if (throughLink) {
            QVERIFY(QFile::link(root, office.install.root() + u"/kısayol"_s));
            folder = office.install.root() + u"/kısayol"_s + below;
        }
        const Status checked = BatchExport(office.customs.db(), office.install.paths(), folder,
                                           ReportNaming::ByFileNumber)
                                   .checkFolder();
        QVERIFY(!checked);
        // The message begins with the folder exactly as given, link path and native separators
        // included, then says which protected folder holds it.
        QCOMPARE(checked.failure().description,
                 QDir::toNativeSeparators(folder) +
                     (inbox ? u" gelen taramalar klasörünün içinde. Pdf dosyaları gelen "
                                   u"taramaların dışında bir klasöre çıkartılmalıdır."_s
                                 : u" arşiv klasörünün içinde. Pdf dosyaları arşivin dışında bir "
                                   u"klasöre çıkartılmalıdır."_s));
    }

    void copiesAreReadableAsAnyFileMadeThereOnLinux()
    {
#ifdef Q_OS_WIN
        QSKIP("file modes and the process's mask are Linux's; Windows gives the folder's access list");
#else
        Office office;
        office.declaration(1, 45, {office.pdf(u"a.pdf"_s, "a")});
        // With a umask of 022, a file created with mode 0666 comes out 0644. The checks below
        // require exactly that read/write pattern for the report and the copy.
        const mode_t before = ::umask(022);
        BatchExport batch = office.run();
        const DeclarationExport done = batch.Dosya_Pdf_Cikart(u"1"_s);
        ::umask(before);
        for (const QString &name : {done.reportName, u"a.pdf"_s}) {
            const QFile::Permissions made = QFileInfo(office.folder() + u'/' + name).permissions();
            QVERIFY(made.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                   QFile::ReadOther));
            QVERIFY(!made.testAnyFlags(QFile::WriteGroup | QFile::WriteOther));
        }
#endif
    }

    void aMissingFolderIsNamedAsTheClerkKnowsIt()
    {
        Office office;
        // The folder "yok" does not exist under the temporary folder, so checkFolder() must fail.
        const Status checked = BatchExport(office.customs.db(), office.install.paths(),
                                           office.folder() + u"/yok"_s, ReportNaming::ByFileNumber)
                                   .checkFolder();
        QVERIFY(!checked);
        QCOMPARE(checked.failure().description,
                 u"Pdf Dosya Çıkartılacak Dosya yolu belirtilmemiş !!!"_s);
        // The failure carries FailureCode::PathNotFound along with the fixed message.
        QCOMPARE(checked.failure().number, FailureCode::PathNotFound);
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because TestDeclarationExport is a
// Q_OBJECT declared in this .cpp file.
QTEST_MAIN(TestDeclarationExport)
#include "tst_declarationexport.moc"
