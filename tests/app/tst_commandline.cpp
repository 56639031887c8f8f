// The terminal commands "search", "export", "mail", "inbox" and "check": the same search as the
// window, printed as tab-separated rows, its batch export into a folder, a declaration's mail,
// the filing of the scan inbox and the archive check, run as a separate process without a
// display.

#include "customsfixture.h"
#include "db/statements.h"
#include "fifo.h"
#include "mail/mailing.h"
#include "mail/mailsettings.h"
#include "mailparse.h"
#include "recordfixture.h"
#include "smtpstandin.h"
#include "testinstall.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// What one run of the program left behind: the exit code, standard output split into lines, and
// standard error as text.
struct Run
{
    // Stays -1 when the run timed out or did not exit normally, so a crash fails every status
    // comparison.
    int status = -1;
    QStringList out;
    QString err;
};

// A run that has not ended after `seconds` is killed and reported with status -1.
Run run(const QStringList &arguments, const QProcessEnvironment &extra = {}, int seconds = 60,
        const QString &program = QStringLiteral(ARSIV_APP))
{
    // The child gets the test's environment without any display variable, so it must work without
    // a display. TOVARMESK_HOME is removed too, so only --install-dir or the extra map chooses the
    // install. Extra entries are inserted after the removals and override them.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"TOVARMESK_HOME"_s);
    for (const QString &key : extra.keys())
        environment.insert(key, extra.value(key));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // After a timeout the process is killed and given five seconds to end; the output read so far
    // is dropped.
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished(5000);
        result.err = u"still running after %1 seconds"_s.arg(seconds);
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Lines end as the system's own programs end them: CR LF on Windows.
#ifdef Q_OS_WIN
    const QString lineEnd = u"\r\n"_s;
#else
    const QString lineEnd = u"\n"_s;
#endif
    // Output is split at the platform's line end, and the empty piece after a final line end is
    // removed. So a run that prints nothing gives an empty list, which the failure tests rely on.
    result.out = QString::fromUtf8(process.readAllStandardOutput()).split(lineEnd);
    if (result.out.last().isEmpty())
        result.out.removeLast();
    result.err = QString::fromUtf8(process.readAllStandardError());
#ifdef Q_OS_WIN
    // Standard error is brought to LF, so expected messages are written with \n on every platform.
    result.err.replace(lineEnd, u"\n"_s);
#endif
    return result;
}

// Whether this machine lets a test mount a folder a second time, in a mount namespace of its own
// (root, or unprivileged user namespaces); not in every container or chroot.
bool canMountAgain()
{
    // Runs "unshare -rm true": a new user namespace mapped to root with its own mount namespace. A
    // zero exit within ten seconds means bind mounts can be made without touching the host.
    QProcess probe;
    probe.start(u"unshare"_s, {u"-rm"_s, u"true"_s});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

// The program run where `folder` is mounted a second time at `alias` (an existing empty folder),
// as a share mounted under two names: the same folder, two spellings, no link between them.
Run runWithSecondMount(const QString &folder, const QString &alias, const QStringList &arguments)
{
    // In the sh -c script, $0 is the folder and $1 the alias. The script bind-mounts one onto the
    // other, shift drops the alias, and exec replaces the shell with the program and its
    // arguments. The mount exists only inside the namespace and disappears with the process.
    return run(QStringList{u"-rm"_s, u"sh"_s, u"-c"_s,
                           u"mount --bind \"$0\" \"$1\" && shift && exec \"$@\""_s, folder, alias,
                           QStringLiteral(ARSIV_APP)} +
                   arguments,
               {}, 60, u"unshare"_s);
}

// An install whose connection points at a small customs database.
struct Office
{
    CustomsFixture customs;
    TestInstall install;

    // With zero attachment columns the table lacks Pdfpath, which the rows expecting "no such
    // column: Pdfpath" use. So the archived row gets a path only when the column exists.
    explicit Office(int attachmentColumns = 9) : customs(attachmentColumns)
    {
        customs.addLookups();
        // The apostrophe in the reference lets the search for "O'NEIL" check that a quote in a
        // bound value reaches the database intact.
        QVariantMap archived{{u"REFERANSNUMARASI"_s, u"O'NEIL-7"_s},
                             {u"TESCILNO"_s, u"08340100IM000123"_s},
                             {u"TESCILALABILIR"_s, 1},
                             {u"GONDERICIADRESID"_s, 1},
                             {u"ALICIADRESID"_s, 2},
                             {u"REJIMKODU"_s, u"4000"_s}};
        if (attachmentColumns > 0)
            archived.insert(u"Pdfpath"_s, u"/arsiv/2008_000045.pdf"_s);
        // The fifth argument is the number of item lines. Declaration 21 has three, yet the search
        // prints it once.
        customs.addDeclaration(21, 2008, 45, sqlDate(QDate(2008, 3, 5)), 3, archived);
        // File 46 of 2008 carries a 2020 date, so the 2008____ date search leaves it out.
        customs.addDeclaration(22, 2008, 46, sqlDate(QDate(2020, 8, 15)), 1);
        install.writeConnection(customs.settings());
    }
    // Appended after a command's own arguments to point the program at this install.
    QStringList at() const { return {u"--install-dir"_s, install.installDir()}; }
};

// An install whose declarations have everything their reports need, and stored PDFs in the
// archive: 21 and 23 of 2008, and 22, listed between them, whose sender is not in ADRES.
struct ExportOffice
{
    CustomsFixture customs;
    TestInstall install;
    QTemporaryDir to;

    ExportOffice()
    {
        customs.addLookups();
        install.writeConnection(customs.settings());
        // The archive root is written to the settings, so the stored PDFs below lie inside the
        // configured archive.
        install.writeArchiveLocation(install.archiveRoot());
        // Declaration 21 has two stored PDFs, in the first and second slots.
        customs.addDeclaration(21, 2008, 45, sqlDate(QDate(2008, 3, 5)), 2,
                               complete({{u"Pdfpath"_s, pdf(u"2008_000045.pdf"_s)},
                                         {u"Pdfpath2"_s, pdf(u"2008_000045_2.pdf"_s)}}));
        // Declaration 22 has no Pdfpath and a sender id of 99, which is not in ADRES. Its report
        // fails, and the archived scope leaves it out.
        customs.addDeclaration(22, 2008, 46, sqlDate(QDate(2009, 1, 7)), 1,
                               complete({{u"GONDERICIADRESID"_s, 99}}));
        // Declaration 23's second slot names a file that is never written, so its export and its
        // mail find one PDF missing.
        customs.addDeclaration(
            23, 2008, 47, sqlDate(QDate(2008, 6, 20)), 1,
            complete({{u"Pdfpath"_s, pdf(u"2008_000047.pdf"_s)}, {u"Pdfpath2"_s, missingPdf()}}));
    }
    // Adds each lookup column the row lacks and leaves given ones in place, so 22 keeps its sender
    // 99.
    static QVariantMap complete(QVariantMap row)
    {
        const QVariantMap lookups{
            {u"GONDERICIADRESID"_s, 1},  {u"ALICIADRESID"_s, 2},
            {u"BANKAKODU"_s, u"0010"_s}, {u"CIKISULKEKODU"_s, u"DE"_s},
            {u"REJIMKODU"_s, u"4000"_s}, {u"GONDERILENGUMRUKKODU"_s, u"340100"_s}};
        for (auto it = lookups.begin(); it != lookups.end(); ++it) {
            if (!row.contains(it.key()))
                row.insert(it.key(), it.value());
        }
        return row;
    }
    // Mail goes out through `server`, trusted by its own certificate.
    void mailThrough(const SmtpStandIn &server) const
    {
        // qFatal stops the whole test program when the settings cannot be written, rather than
        // failing one check.
        MailSettings settings;
        settings.server.host = server.host();
        settings.server.port = server.port();
        settings.server.caFile = server.caFile();
        settings.senderAddress = u"arsiv@ofis.test"_s;
        if (!writeMailSettings(install.paths(), settings))
            qFatal("cannot write the mail settings");
    }
    // A stored PDF whose bytes name it, so that a copy shows where it came from.
    QString pdf(const QString &name, const QString &folder = {}) const
    {
        // The bytes end with the file's own name, so a copy found in an export folder or in the
        // archive can be compared with its source.
        const QString path = (folder.isEmpty() ? install.archiveRoot() : folder) + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.4\n% " + name.toUtf8()) <= 0)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A scan as the inbox takes it: a whole PDF, written some minutes ago.
    QString scan(const QString &name, const QString &folder) const
    {
        // The scan is the same named PDF with an end-of-file marker appended, then passed to
        // RecordFixture::settled() so that the inbox takes it at once.
        const QString path = pdf(name, folder);
        QFile file(path);
        if (!file.open(QIODevice::Append) || file.write("\n%%EOF\n") <= 0)
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        RecordFixture::settled(path);
        return path;
    }
    // The path recorded in 23's second slot. Nothing creates it until the check test writes it.
    QString missingPdf() const { return install.archiveRoot() + u"/2008_000047_2.pdf"_s; }
    QStringList at() const { return {u"--install-dir"_s, install.installDir()}; }
    // Sorted by name and including hidden entries, so any leftover file shows in a comparison.
    QStringList written(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

// The header printed after the criterion line, tab-separated in the column order of the window.
const QString kTitles = u"ID\tDosya No\tGönderen / İhracatçı\tAlıcı\tB.Tür\tRej.Kodu\tEvrak "
                        u"Tarih\tTesc.Tarih\tTescil No\tTesc.Durumu\tKap.Ad."_s;
// 21's row: the registration date column is empty, and the Kap.Ad. value is 10.
const QString kRow21 = u"21\t45\tAnadolu Tekstil A.Ş.\tZeytin Gıda Ltd. Şti.\tIM\t4000\t05.03.2008"
                       u"\t\t08340100IM000123\tTescil Edildi\t10"_s;

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void searchPrintsWhatTheWindowShows()
    {
        Office office;
        // A declaration with three item lines is printed once; the August 2020 one is not of
        // 2008.
        Run result =
            run(QStringList{u"search"_s, u"BEYANNAME_TARIHI"_s, u"2008____"_s} + office.at());
        // A successful search writes nothing to standard error.
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, (QStringList{u"( BEYANNAME_TARIHI = 2008 )"_s, kTitles, kRow21,
                                          u"1 Kayıt bulundu !!!"_s}));

        // The install folder from the environment; an apostrophe in the value; no rows.
        QProcessEnvironment home;
        home.insert(u"TOVARMESK_HOME"_s, office.install.installDir());
        // The install comes from TOVARMESK_HOME alone. The unarchived scope leaves 21 out because
        // it has a stored PDF, so only the criterion line, titles and count line remain.
        result = run(
            {u"search"_s, u"REFERANSNUMARASI"_s, u"O'NEIL"_s, u"--scope"_s, u"unarchived"_s}, home);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, (QStringList{u"( REFERANSNUMARASI = O'NEIL )"_s, kTitles,
                                          u"0 Kayıt bulundu !!!"_s}));
        // With the archived scope the same reference finds 21, whose row is the third line.
        result = run({u"search"_s, u"REFERANSNUMARASI"_s, u"O'NEIL"_s, u"--scope"_s, u"archived"_s},
                     home);
        QCOMPARE(result.out.value(2), kRow21);
    }

    void exportWritesEachDeclarationsReportAndPdfs()
    {
        ExportOffice office;
        // Each output line holds the file number, the report's name and two counts. The counts
        // read 1 and 1 for 2008/000047, one of whose two PDFs is missing. Declaration 22's 2009
        // date keeps it out of this search.
        Run result = run(QStringList{u"export"_s, u"BEYANNAME_TARIHI"_s, u"2008____"_s, u"--to"_s,
                                     office.to.path()} +
                         office.at());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, (QStringList{u"2008/000045\t2008_000045 ( 2008-03-05 ).htm\t2\t0"_s,
                                          u"2008/000047\t2008_000047 ( 2008-06-20 ).htm\t1\t1"_s,
                                          u"2 dosyadan 2 tanesi çıkartıldı, 0 hatalı"_s}));
        // The missing PDF is reported on standard error, and the run still exits 0.
        QCOMPARE(result.err, u"2008/000047: "_s + office.missingPdf() +
                                 u"   isimli kaynak dosya bulunamadı !!!!\n"_s);
        const QString to = office.to.path();
        // Two reports and the three PDFs that exist; the missing one leaves no file behind.
        QCOMPARE(office.written(to),
                 (QStringList{u"2008_000045 ( 2008-03-05 ).htm"_s, u"2008_000045.pdf"_s,
                              u"2008_000045_2.pdf"_s, u"2008_000047 ( 2008-06-20 ).htm"_s,
                              u"2008_000047.pdf"_s}));
        QCOMPARE(office.install.bytes(to + u"/2008_000045_2.pdf"_s),
                 QByteArray("%PDF-1.4\n% 2008_000045_2.pdf"));
        const QString report =
            QString::fromUtf8(office.install.bytes(to + u"/2008_000047 ( 2008-06-20 ).htm"_s));
        QVERIFY(report.contains(u"REF-23"_s));
        QVERIFY(report.contains(u"İstanbul Gümrük Müdürlüğü"_s));

        // Named by the date first; only the archived ones, into a folder given with blanks.
        QTemporaryDir byDate;
        // Naming by date puts the date before the file number in the report's name. The folder is
        // given with surrounding blanks and still used. The archived scope drops 22.
        result = run(QStringList{u"export"_s, u"REFERANSNUMARASI"_s, u"REF-2"_s, u"--scope"_s,
                                 u"archived"_s, u"--name-by"_s, u"tarih"_s, u"--to"_s,
                                 u"  "_s + byDate.path() + u' '} +
                     office.at());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, (QStringList{u"2008/000045\t2008-03-05 ( 2008_000045 ).htm\t2\t0"_s,
                                          u"2008/000047\t2008-06-20 ( 2008_000047 ).htm\t1\t1"_s,
                                          u"2 dosyadan 2 tanesi çıkartıldı, 0 hatalı"_s}));
        QVERIFY(QFile::exists(byDate.filePath(u"2008-06-20 ( 2008_000047 ).htm"_s)));

        // The archive folder gone: said once, first, and the export goes on without making
        // archive folders.
        const QString gone = office.install.root() + u"/Taşınan Arşiv"_s;
        // The archive location now names a folder that does not exist.
        office.install.writeArchiveLocation(gone);
        QTemporaryDir withoutArchive;
        result = run(QStringList{u"export"_s, u"BEYANNAME_TARIHI"_s, u"2008____"_s, u"--to"_s,
                                 withoutArchive.path()} +
                     office.at());
        QCOMPARE(result.status, 0);
        // The warning comes once, before the first per-declaration message.
        QVERIFY2(result.err.startsWith(u"Ayarlardaki arşiv klasörü bulunamadı: "_s + QDir::toNativeSeparators(gone) +
                                       u"\nPdf dosyaları yine çıkartılacak; arşivde yıl ve ay "
                                       u"klasörleri oluşturulmayacak.\n2008/000047: "_s),
                 qPrintable(result.err));
        QCOMPARE(result.err.count(u"arşiv klasörü bulunamadı"_s), 1);
        QCOMPARE(office.written(withoutArchive.path()).size(), 5);
        // The export leaves the missing archive folder uncreated.
        QVERIFY(!QFileInfo::exists(gone));
    }

    void exportGoesOnPastAFailedDeclaration()
    {
        ExportOffice office;
        // "REF-2" matches all three declarations. 22 fails on its unknown sender, so it prints a
        // line of empty fields marked HATA, and the summary counts three with one failed. The exit
        // status becomes 1 while the other two are still exported.
        const Run result = run(QStringList{u"export"_s, u"REFERANSNUMARASI"_s, u"REF-2"_s,
                                           u"--to"_s, office.to.path()} +
                               office.at());
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, (QStringList{u"2008/000045\t2008_000045 ( 2008-03-05 ).htm\t2\t0"_s,
                                          u"\t\t0\t0\tHATA"_s,
                                          u"2008/000047\t2008_000047 ( 2008-06-20 ).htm\t1\t1"_s,
                                          u"3 dosyadan 2 tanesi çıkartıldı, 1 hatalı"_s}));
        // Which declaration, and which of its values is missing.
        QVERIFY2(result.err.startsWith(u"ID 22: Invalid use of Null\n2008/000046 dosyasının "
                                       u"gönderen / ihracatçı bilgisi boş (GONDERICI_ADI).\n"_s),
                 qPrintable(result.err));
        const QStringList written = office.written(office.to.path());
        QCOMPARE(written.size(), 5);
        // Nothing named after 2008/000046 was written.
        QVERIFY(written.filter(u"000046"_s).isEmpty());
    }

    void exportChecksTheFolderBeforeAnything_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("isFile");
        QTest::addColumn<QString>("told");

        // A relative name is made inside the office's temporary folder.
        const QString notGiven = u"Pdf Dosya Çıkartılacak Dosya yolu belirtilmemiş !!!"_s;
        // A relative name is joined onto the export folder; with isFile the test creates it as a
        // file first.
        QTest::newRow("missing folder") << u"Çıktı"_s << false << notGiven;
        QTest::newRow("a file") << u"Çıktı.txt"_s << true << notGiven;
#ifndef Q_OS_WIN // Linux's /proc refuses new files to the superuser too
        QTest::newRow("folder that takes no files")
            << u"/proc"_s << false << u"/proc klasörüne dosya yazılamıyor."_s;
#endif
        // The archive and the scan inbox, each reached by a second mount of its folder.
        QTest::newRow("the archive, mounted again")
            << u"@archive"_s << false << u"%1 arşiv klasörünün içinde."_s;
        // The @archive and @inbox markers ask for a second mount of that folder, and %1 in the
        // message becomes the mount's path.
        QTest::newRow("the inbox, mounted again")
            << u"@inbox"_s << false << u"%1 gelen taramalar klasörünün içinde."_s;
    }

    void exportChecksTheFolderBeforeAnything()
    {
        QFETCH(QString, to);
        QFETCH(bool, isFile);
        QFETCH(QString, told);

        ExportOffice office;
        // QDir::filePath() leaves an absolute name such as /proc unchanged.
        QString folder = QDir(office.to.path()).filePath(to);
        if (isFile) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QStringList arguments = QStringList{u"export"_s, u"GTIP"_s, u"8471300000"_s} +
                                      office.at() + QStringList{u"--to"_s};
        Run result;
        if (to.startsWith(u'@')) {
            if (!canMountAgain())
                QSKIP("no mount namespace on this machine");
            const QString inbox = office.install.root() + u"/Gelen Taramalar"_s;
            QVERIFY(QDir().mkpath(inbox));
            // The inbox folder is written to the settings, so the program knows which folder to
            // keep exports out of.
            QVERIFY(writeInboxFolder(office.install.paths(), inbox));
            folder = office.install.root() + u"/ikinci bağlama"_s;
            QVERIFY(QDir().mkpath(folder));
            // The export folder is the second mount's path: the same folder under another
            // spelling, with no link between them for the program to follow.
            result = runWithSecondMount(to == u"@inbox"_s ? inbox : office.install.archiveRoot(),
                                        folder, arguments + QStringList{folder});
            told = told.arg(folder);
        } else {
            result = run(arguments + QStringList{folder});
        }
        // A refused folder gives status 1, nothing on standard output, and no file but the one the
        // test made.
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.startsWith(told), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
        // Checking the folder comes before any archive work, so not even 2008's year folder is
        // made.
        QCOMPARE(office.written(office.to.path()), isFile ? QStringList{to} : QStringList());
        // Not even the declarations' archive folders.
        QVERIFY(!QFileInfo::exists(office.install.archiveRoot() + u"/2008"_s));
    }

    void failuresGoToStandardError_data()
    {
        QTest::addColumn<int>("attachmentColumns");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("told");

        // A statement that fails in the database exits 1; a usage mistake exits 2. Zero attachment
        // columns make the archived condition name a missing column.
        QTest::newRow("failing statement")
            << 0
            << QStringList{u"search"_s, u"GTIP"_s, u"8471300000"_s, u"--scope"_s, u"archived"_s}
            << 1 << u"no such column: Pdfpath"_s;
        QTest::newRow("unknown kind")
            << 9 << QStringList{u"search"_s, u"ADRES"_s, u"x"_s} << 2 << u"unknown KIND: ADRES"_s;
        QTest::newRow("value not of its kind")
            << 9 << QStringList{u"search"_s, u"KAPADEDI"_s, u"12,5"_s} << 2 << u"tam sayı"_s;
        QTest::newRow("unknown scope")
            << 9 << QStringList{u"search"_s, u"GTIP"_s, u"1"_s, u"--scope"_s, u"all"_s} << 2
            << u"--scope"_s;

        // @to: an existing empty folder.
        QTest::newRow("export: failing statement")
            << 0 << QStringList{u"export"_s,   u"GTIP"_s, u"8471300000"_s, u"--scope"_s,
                                u"archived"_s, u"--to"_s, u"@to"_s}
            << 1 << u"no such column: Pdfpath"_s;
        QTest::newRow("export: no folder")
            << 9 << QStringList{u"export"_s, u"GTIP"_s, u"1"_s} << 2 << u"export needs --to DIR"_s;
        QTest::newRow("export: unknown kind")
            << 9 << QStringList{u"export"_s, u"ADRES"_s, u"x"_s, u"--to"_s, u"@to"_s} << 2
            << u"unknown KIND: ADRES"_s;
        QTest::newRow("export: value not of its kind")
            << 9 << QStringList{u"export"_s, u"KAPADEDI"_s, u"12,5"_s, u"--to"_s, u"@to"_s} << 2
            << u"tam sayı"_s;
        QTest::newRow("export: unknown scope")
            << 9 << QStringList{u"export"_s, u"GTIP"_s, u"1"_s,  u"--scope"_s,
                                u"all"_s,    u"--to"_s, u"@to"_s}
            << 2 << u"--scope"_s;
        QTest::newRow("export: unknown naming")
            << 9 << QStringList{u"export"_s, u"GTIP"_s, u"1"_s,  u"--name-by"_s,
                                u"ad"_s,     u"--to"_s, u"@to"_s}
            << 2 << u"--name-by takes dosyano or tarih"_s;
        // A command this build does not know, or a stray word: refused with the usage, never
        // a window a script would wait on for ever.
        QTest::newRow("unknown command")
            << 9 << QStringList{u"frobnicate"_s} << 2 << u"Commands: search, export"_s;
        QTest::newRow("a word after the options")
            << 9 << QStringList{u"--login-timeout"_s, u"5"_s, u"frobnicate"_s} << 2
            << u"unknown command: frobnicate"_s;
    }

    void failuresGoToStandardError()
    {
        QFETCH(int, attachmentColumns);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, told);

        Office office(attachmentColumns);
        QTemporaryDir to;
        // @to becomes an empty temporary folder, which must stay empty after every refusal.
        arguments.replaceInStrings(u"@to"_s, to.path());
        const Run result = run(arguments + office.at());
        QCOMPARE(result.status, status);
        QVERIFY2(result.err.contains(told), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
        // Neither a failing statement nor a usage error leaves any file in the export folder.
        QVERIFY(QDir(to.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void mailSendsWhatThePageWould()
    {
        ExportOffice office;
        SmtpStandIn server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        office.mailThrough(server);
        // The envelope carries all three addresses; the Bcc address does not appear as a header in
        // the message.
        Run result = run(QStringList{u"mail"_s, u"21"_s, u"--to"_s, u"a@musteri.test"_s, u"--cc"_s,
                                     u"c@nakliye.test"_s, u"--bcc"_s, u"gizli@ofis.test"_s} +
                         office.at());
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QStringList{u"Mail atma işlemi tamamlandı !!!"_s});
        auto received = server.received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().recipients,
                 (QStringList{u"a@musteri.test"_s, u"c@nakliye.test"_s, u"gizli@ofis.test"_s}));
        ParsedMail mail = parseMail(received.first().data);
        QVERIFY(!mail.hasBcc);
        QCOMPARE(mail.subject, u"2008/000045   Dosya Numaralı Arşiv Bilgisi !!!"_s);
        // The expected body is built by the same detail query, pageSummary() and mailBody() that
        // the command uses.
        const auto detail =
            office.customs.db().query(detailStatement(office.customs.db().dialect(), u"21"_s));
        QVERIFY(detail);
        QCOMPARE(mail.html, mailBody(pageSummary(*detail)));
        QVERIFY(mail.html.contains(u"İstanbul Gümrük Müdürlüğü"_s));
        // Two attachments, from 21's two stored PDFs; the second one's bytes name its source file.
        QCOMPARE(mail.attachments.size(), 2);
        QCOMPARE(mail.attachments.at(1).bytes, QByteArray("%PDF-1.4\n% 2008_000045_2.pdf"));

        // --subject replaces the default subject built from the file number.
        result = run(QStringList{u"mail"_s, u"21"_s, u"--to"_s, u"a@musteri.test"_s, u"--subject"_s,
                                 u"Beyanname ekleri"_s} +
                     office.at());
        QCOMPARE(result.status, 0);
        received = server.received();
        QCOMPARE(received.size(), 2);
        QCOMPARE(parseMail(received.last().data).subject, u"Beyanname ekleri"_s);
    }

    void mailRefusalsAndFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err"); // exactly, or its first line
        // Two recipients separated by a semicolon. The server refuses the second, its reply is the
        // whole of standard error, and nothing is delivered.
        QTest::newRow("refused by the server")
            << QStringList{u"mail"_s, u"21"_s, u"--to"_s, u"a@b.test; ret@gumruk.test"_s} << 1
            << u"550 5.1.1 <ret@gumruk.test>: Recipient address rejected\n"_s;
        QTest::newRow("no stored PDF")
            << QStringList{u"mail"_s, u"22"_s, u"--to"_s, u"a@b.test"_s} << 1
            << u"Veri Tabanındaki Dosya Yeri ve Adı Listesi boş geçilemez !!\n"_s;
        QTest::newRow("a stored PDF missing")
            << QStringList{u"mail"_s, u"23"_s, u"--to"_s, u"a@b.test"_s} << 1
            << u"Veri Tabanındaki Dosya Yeri ve Adı Listesindeki %1 isimli dosya bulunamadı  !!\n"_s;
        QTest::newRow("no such declaration")
            << QStringList{u"mail"_s, u"99"_s, u"--to"_s, u"a@b.test"_s} << 1
            << u"99 ID numaralı kaydın detay bilgilerine ulaşılamadı..\n"_s;
        QTest::newRow("an empty recipient")
            << QStringList{u"mail"_s, u"21"_s, u"--to"_s, u""_s} << 1
            << u"Otomatik Mail Atmak için (Kime & Başlık & "
               u"Attachement ) Dolu olması lazım !!\n"_s;
        QTest::newRow("no --to") << QStringList{u"mail"_s, u"21"_s} << 2
                                 << u"mail needs --to TEXT\n"_s;
    }
    void mailRefusalsAndFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, err);
        if (!kSpecialFiles)
            QSKIP("a FIFO or /dev/zero in a folder is a Linux facility");
        ExportOffice office;
        SmtpStandIn::Options options;
        options.refused = {u"ret@gumruk.test"_s};
        SmtpStandIn server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        office.mailThrough(server);
        // %1 in the expected text stands for the missing PDF's path.
        if (err.contains(u"%1"_s))
            err = err.arg(office.missingPdf());
        if (err.contains(u"%1"_s))
            err = err.arg(office.missingPdf());
        const Run result = run(arguments + office.at());
        QCOMPARE(result.status, status);
        // A usage error is followed by more text, so only its start is compared; every other
        // failure must match exactly.
        if (status == 2)
            QVERIFY2(result.err.startsWith(err), qPrintable(result.err));
        else
            QCOMPARE(result.err, err);
        QVERIFY(server.received().isEmpty());
    }

    // What the server said is printed with its control characters spelled out, cut short.
    void mailPrintsTheServersWordsVisibly()
    {
        ExportOffice office;
        SmtpStandIn::Options options;
        options.refused = {u"ret@gumruk.test"_s};
        // The server's refusal carries escape sequences, a bell and 500 z's; the server replaces
        // {address} with the refused address.
        options.refusal =
            u"550 <{address}> \u001b]0;ele geçirildi\u0007\u001b[2J"_s + QString(500, u'z');
        SmtpStandIn server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        office.mailThrough(server);
        const Run result =
            run(QStringList{u"mail"_s, u"21"_s, u"--to"_s, u"ret@gumruk.test"_s} + office.at());
        QCOMPARE(result.status, 1);
        const QString shown = u"550 <ret@gumruk.test> \\x1B]0;ele geçirildi\\x07\\x1B[2J"_s;
        // Each control character is printed as \xHH, and the text is cut to 300 characters
        // followed by an ellipsis.
        QCOMPARE(result.err, shown + QString(300 - shown.size(), u'z') + u"…\n"_s);
        QVERIFY(server.received().isEmpty());
    }

    // Only regular files are read: a FIFO or /dev/zero in place of a settings file or the
    // address book is refused at once, not waited on for ever.
    void mailNeverWaitsOnAFile_data()
    {
        // Each row replaces one file the mail command reads with a FIFO or a link to /dev/zero.
        QTest::addColumn<QString>("file"); // "book", "mail settings", "connection settings"
        QTest::addColumn<QString>("kind"); // "fifo" or "zero"
        QTest::addColumn<QString>("err");  // %1: the file
        const QString fifo = u" (düzenli bir dosya değil: adlandırılmış kanal (FIFO))\n"_s;
        const QString device = u" (düzenli bir dosya değil: aygıt)\n"_s;
        QTest::newRow("address book a FIFO")
            << u"book"_s << u"fifo"_s << u"Adres defteri dosyası okunamadı: %1"_s + fifo;
        QTest::newRow("address book a link to /dev/zero")
            << u"book"_s << u"zero"_s << u"Adres defteri dosyası okunamadı: %1"_s + device;
        QTest::newRow("mail settings a FIFO")
            << u"mail settings"_s << u"fifo"_s << u"Mail ayarları dosyası okunamadı: %1"_s + fifo;
        QTest::newRow("mail settings a link to /dev/zero")
            << u"mail settings"_s << u"zero"_s << u"Mail ayarları dosyası okunamadı: %1"_s + device;
        QTest::newRow("connection settings a FIFO")
            << u"connection settings"_s << u"fifo"_s << u"Dosya okunamadı: %1"_s + fifo;
    }
    void mailNeverWaitsOnAFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, err);
        if (!kSpecialFiles)
            QSKIP("a FIFO or /dev/zero in a folder is a Linux facility");
        ExportOffice office;
        SmtpStandIn server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        // The address book's path goes into the mail settings, so a recipient given by name makes
        // the program open it.
        const QString book = office.install.root() + u"/kisiler.vcf"_s;
        MailSettings settings;
        settings.server.host = server.host();
        settings.server.port = server.port();
        settings.server.caFile = server.caFile();
        settings.senderAddress = u"arsiv@ofis.test"_s;
        settings.addressBook = book;
        QVERIFY(writeMailSettings(office.install.paths(), settings));
        const QString path = file == u"book"_s            ? book
                             : file == u"mail settings"_s ? mailSettingsFile(office.install.paths())
                                                          : office.install.paths().connectionFile();
        // The regular file is removed first, so the FIFO or the link can take its name.
        QFile::remove(path);
        if (kind == u"fifo"_s)
            QVERIFY(makeFifo(path));
        else
            QVERIFY(QFile::link(u"/dev/zero"_s, path));

        // A name, so that the book is read.
        const Run result =
            run(QStringList{u"mail"_s, u"21"_s, u"--to"_s, u"Ayşe Yılmaz"_s} + office.at(), {}, 20);
        // The 20-second limit means a run blocked on the file would be killed, fail the status
        // check and leave standard error empty.
        QCOMPARE(result.err, err.arg(path));
        QCOMPARE(result.status, 1);
        QVERIFY(server.received().isEmpty());
    }

    void inboxFilesWhatItsNamesGive()
    {
        ExportOffice office;
        QTemporaryDir inbox;
        const QStringList inboxFiles{u"2008_46 fatura.pdf"_s, u"2008_48.pdf"_s, u"2008_99.pdf"_s,
                                     u"2025-06-10 093512.pdf"_s, u"notlar.pdf"_s};
        for (const QString &name : inboxFiles)
            office.scan(name, inbox.path());
        // 2008/000048 has no item lines: its details cannot be read.
        office.customs.addDeclaration(24, 2008, 48, sqlDate(QDate(2008, 7, 1)), 0);
        // The target lies under the year and month folders of 22's 2009-01-07 date and is named by
        // the file number.
        const QString target = QDir::toNativeSeparators(office.install.archiveRoot() +
                                                        u"/2009/2009_01/2008_000046.pdf"_s);
        const QStringList lines{
            u"2008_46 fatura.pdf\t2008/000046\t%1"_s,
            u"2008_48.pdf\t2008/000048\tatlandı: 24 ID numaralı kaydın detay bilgilerine "
            u"ulaşılamadı.."_s,
            u"2008_99.pdf\t2008/000099\tatlandı: 2008/000099 numaralı dosya bulunamadı"_s,
            u"2025-06-10 093512.pdf\t\tatlandı: adı bir tarihle başlıyor"_s,
            u"notlar.pdf\t\tatlandı: adı bir dosya numarasıyla başlamıyor (2026_123 ya da "
            u"2026-000123)"_s};
        const QStringList arguments =
            QStringList{u"inbox"_s, u"--folder"_s, inbox.path()} + office.at();

        // A dry run reports the plan but moves no file, records no path and makes no year folder.
        Run result = run(arguments + QStringList{u"--dry-run"_s});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out,
                 QStringList{lines.at(0).arg(u"arşivlenecek: "_s + target)} + lines.mid(1) +
                     QStringList{u"5 taramadan 1 tanesi arşivlenecek, 4 tanesi atlanacak"_s});
        QCOMPARE(QDir(inbox.path()).entryList(QDir::Files, QDir::Name), inboxFiles);
        QCOMPARE(office.customs.recordedPaths(22), QStringList());
        QVERIFY(!QFileInfo::exists(office.install.archiveRoot() + u"/2009"_s));

        // The archive's year folder is a file: the scan cannot be filed and stays.
        office.pdf(u"2009"_s);
        // A file named 2009 in the archive root blocks the year folder. The run exits 1 and every
        // scan stays in the inbox.
        result = run(arguments);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out.last(),
                 u"5 taramadan 0 tanesi arşivlendi, 1 tanesi arşivlenemedi, 4 tanesi atlandı"_s);
        QCOMPARE(QDir(inbox.path()).entryList(QDir::Files, QDir::Name), inboxFiles);

        QVERIFY(QFile::remove(office.install.archiveRoot() + u"/2009"_s));
        // Once the obstacle is gone, the scan is filed and recorded in 22's slot. Only it leaves
        // the inbox; the four skipped scans stay.
        result = run(arguments);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QStringList{lines.at(0).arg(u"arşivlendi: "_s + target)} +
                                 lines.mid(1) +
                                 QStringList{u"5 taramadan 1 tanesi arşivlendi, 0 tanesi "
                                             u"arşivlenemedi, 4 tanesi atlandı"_s});
        QCOMPARE(office.customs.recordedPaths(22), QStringList{target});
        // The filed scan sorts first, so the rest of the list is what remains.
        QCOMPARE(QDir(inbox.path()).entryList(QDir::Files, QDir::Name), inboxFiles.mid(1));
    }

    // Two inbox runs at once on one folder, as two workstations may start them: every scan is
    // filed exactly once, each run skips what the other took, and both end without a failure.
    // Three rounds of three scans for each of two declarations fill their nine slots.
    void twoInboxRunsAtOnceFileEachScanOnce()
    {
        ExportOffice office;
        // Declaration 24 is also dated 2009, so both declarations file under the same year folder.
        office.customs.addDeclaration(24, 2008, 48, sqlDate(QDate(2009, 1, 9)), 1);
        QTemporaryDir inbox;
        const QStringList arguments =
            QStringList{u"inbox"_s, u"--folder"_s, inbox.path()} + office.at();
        QSet<QByteArray> scanned;
        // Three rounds of three scans for each of two declarations make 18 scans, and each one's
        // bytes are unique by its name.
        for (int round = 0; round < 3; ++round) {
            for (int n = 0; n < 3; ++n) {
                for (const QString &number : {u"46"_s, u"48"_s}) {
                    const QString name = u"2008_"_s + number + u" sayfa "_s +
                                         QString::number(round) + QString::number(n) + u".pdf"_s;
                    scanned.insert(RecordFixture::bytes(office.scan(name, inbox.path())));
                }
            }
            QProcess first;
            QProcess second;
            // Both processes start before either is awaited, so their runs overlap on the same
            // folder.
            for (QProcess *process : {&first, &second})
                process->start(QStringLiteral(ARSIV_APP), arguments);
            for (QProcess *process : {&first, &second}) {
                QVERIFY(process->waitForFinished(60000));
                QVERIFY2(process->exitCode() == 0,
                         qPrintable(QString::fromUtf8(process->readAllStandardOutput() +
                                                      process->readAllStandardError())));
            }
            // After each round the inbox must be empty: every scan was taken by one of the two
            // runs.
            QVERIFY2(QDir(inbox.path()).isEmpty(),
                     qPrintable(QDir(inbox.path()).entryList().join(u", "_s)));
        }
        QSet<QByteArray> filed;
        QStringList recorded = office.customs.recordedPaths(22) + office.customs.recordedPaths(24);
        for (const QString &path : std::as_const(recorded))
            filed.insert(RecordFixture::bytes(path));
        // Eighteen recorded paths whose contents equal the eighteen distinct scans means each scan
        // was recorded exactly once.
        QCOMPARE(recorded.size(), 18);
        QCOMPARE(filed, scanned);
        // Nothing under the archive but what is recorded: no copy left over from a lost race.
        QStringList archived;
        // Every file under the year folder must be a recorded one, so no stray copy was left.
        QDirIterator it(office.install.archiveRoot() + u"/2009"_s, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            archived.append(QDir::toNativeSeparators(it.next()));
        archived.sort();
        recorded.sort();
        QCOMPARE(archived, recorded);
    }

    // A scanner writes into the inbox in bursts while the command runs again and again: the
    // scan is never filed half-written, and once it has lain still it is filed whole.
    void inboxLeavesAScanBeingWritten()
    {
        ExportOffice office;
        // The inbox waits for a scan to lie still for one second before filing it.
        QVERIFY(writeInboxSettleSeconds(office.install.paths(), 1));
        QTemporaryDir inbox;
        const QString scan = inbox.path() + u"/2008_46 tarama.pdf"_s;
        QByteArray bytes = "%PDF-1.4\n";
        // About 85 KB of page lines, enough that the writer's bursts span more than a second.
        for (int page = 0; page < 400; ++page)
            bytes += "% sayfa " + QByteArray::number(page) + ' ' + QByteArray(200, 'x') + '\n';
        bytes += "%%EOF\n";
        std::atomic<bool> written = false;
        std::thread writer([&] {
            QFile out(scan);
            if (!out.open(QIODevice::WriteOnly))
                return;
            // The burst size rounds up, so the file is written in at most eight writes, 200 ms
            // apart.
            const qsizetype burst = bytes.size() / 8 + 1;
            for (qsizetype at = 0; at < bytes.size(); at += burst) {
                out.write(bytes.mid(at, burst));
                out.flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            out.close();
            written = true;
        });
        const QStringList arguments =
            QStringList{u"inbox"_s, u"--folder"_s, inbox.path()} + office.at();
        int runs = 0;
        // The command runs over and over while the file grows. Each run must exit 0 and record
        // nothing.
        while (!written) {
            const Run result = run(arguments);
            ++runs;
            QCOMPARE(result.status, 0);
            QVERIFY(office.customs.recordedPaths(22).isEmpty());
        }
        writer.join();
        // More than one run shows the command really met the file half-written.
        QVERIFY(runs > 1);
        QCOMPARE(RecordFixture::bytes(scan), bytes);

        // Waiting past the one-second settle time lets the next run file the whole scan and remove
        // it from the inbox.
        QTest::qWait(1100);
        const Run result = run(arguments);
        QCOMPARE(result.status, 0);
        QCOMPARE(office.customs.recordedPaths(22).size(), 1);
        QCOMPARE(RecordFixture::bytes(office.customs.recordedPaths(22).first()), bytes);
        QVERIFY(!QFileInfo::exists(scan));
    }

    void checkTellsWhatDoesNotAgree()
    {
        ExportOffice office;
        // --tsv prints a header and one tab-separated line for each disagreement, with status 1
        // when there is any.
        const QStringList arguments = QStringList{u"check"_s, u"--tsv"_s} + office.at();
        Run result = run(arguments);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out,
                 (QStringList{u"Tür\tDOSYAID\tDosya No\tSlot\tYol\tAçıklama"_s,
                              u"DOSYA_YOK\t23\t2008/000047\t2\t"_s + office.missingPdf() +
                                  u"\tKayıtlı yolda dosya yok."_s}));
        // The check reports the missing file without creating it.
        QVERIFY(!QFileInfo::exists(office.missingPdf()));

        // Writing the missing file makes the records and the archive agree, so only the header
        // remains and the status is 0.
        office.pdf(QFileInfo(office.missingPdf()).fileName());
        result = run(arguments);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QStringList{u"Tür\tDOSYAID\tDosya No\tSlot\tYol\tAçıklama"_s});

        // A workstation that mounts the share under another name recorded a PDF by that name:
        // the same folder, so the file has its record and the path lies in the archive.
        if (!canMountAgain())
            QSKIP("no mount namespace on this machine");
        const QString second = office.install.root() + u"/ikinci bağlama"_s;
        QVERIFY(QDir().mkpath(second));
        const QString archived = office.pdf(u"2008_000046.pdf"_s);
        // 22's first slot is recorded under the second mount's spelling; the check must see it as
        // the file under the archive root.
        QVERIFY(office.customs.db().execute(u"UPDATE DOSYALAR SET Pdfpath = ? WHERE DOSYAID = 22"_s,
                                            {second + u"/2008_000046.pdf"_s}));
        result = runWithSecondMount(office.install.archiveRoot(), second, arguments);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QStringList{u"Tür\tDOSYAID\tDosya No\tSlot\tYol\tAçıklama"_s});
        QVERIFY(QFileInfo::exists(archived));
    }

    void noConnectionSettingsIsAFailure()
    {
        TestInstall install;
        // An install without connection settings fails the search with status 1 and names the
        // missing file.
        const Run result =
            run({u"search"_s, u"GTIP"_s, u"1"_s, u"--install-dir"_s, install.installDir()});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(u"Dosya bulunamadı"_s), qPrintable(result.err));
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
