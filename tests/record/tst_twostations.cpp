// Two clerks at two workstations on one customs database and one archive: each station has its
// own connection and its own page, and what one does while the other's page is open must never
// lose a PDF, record one twice, or leave a record pointing at nothing.

#include "db/customsschema.h"
#include "recordfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kStored45 = u"2010/000045 Dosya numaralı kaydın Kaydetme işlemi yapıldı.."_s;
const QString kStored46 = u"2010/000046 Dosya numaralı kaydın Kaydetme işlemi yapıldı.."_s;
const QString kSure = u"Silmek istediğinizden eminmisiniz ( Arşiv pdf de silinecek )!!!"_s;
const QString kDone = u"Silme işlemi yapıldı.."_s;
const QString kChanged = u"Bu dosyanın kaydı başka bir iş istasyonunda değiştirilmiş; hiçbir şey "
                         u"silinmedi. Sayfa yenilendi, listeyi kontrol edip tekrar deneyiniz !!!"_s;

QString month(const RecordFixture &f)
{
    return f.monthFolder(u"2010"_s, u"03"_s);
}

// Declarations 1 (2010/000045) and 2 (2010/000046) of March 2010; the first has `archived` PDFs
// in the archive, recorded. Returns their paths.
QStringList addDeclarations(RecordFixture &f, int archived)
{
    QDir().mkpath(month(f));
    QVariantMap columns;
    QStringList paths;
    for (int slot = 1; slot <= archived; ++slot) {
        const QString path = month(f) + nextArchiveName(u"2010"_s, u"000045"_s, slot - 1);
        RecordFixture::write(path, "arşivlenmiş " + path.toUtf8());
        columns.insert(attachmentColumn(slot), path);
        paths.append(path);
    }
    f.customs.addDeclaration(1, 2010, 45, sqlDate({2010, 3, 15}), 1, columns);
    f.customs.addDeclaration(2, 2010, 46, sqlDate({2010, 3, 20}), 1);
    return paths;
}

// Every recorded path of the office, in declaration and slot order.
QStringList allRecorded(RecordFixture &f)
{
    QStringList paths;
    const auto ids = f.customs.db().query(u"SELECT DOSYAID FROM DOSYALAR ORDER BY DOSYAID"_s);
    for (qsizetype row = 0; ids && row < ids->rowCount(); ++row)
        paths += f.customs.recordedPaths(ids->value(row, 0).toInt());
    return paths;
}

// What the office must find after any sequence: every record points at a file, no path is
// recorded twice, every PDF lies at its source or in the archive, recorded, and no other file
// lies in the archive or the inbox (no copy left over, no scan under a claimed name).
void verifyOffice(RecordFixture &f, const QList<QByteArray> &pdfs, const QStringList &sources)
{
    const QStringList recorded = allRecorded(f);
    for (const QString &path : recorded)
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(u"recorded, not there: "_s + path));
    QCOMPARE(QSet<QString>(recorded.begin(), recorded.end()).size(), recorded.size());

    QStringList files;
    for (const QString &folder : {f.install.archiveRoot(), f.inbox()}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(native(it.next()));
    }
    QStringList expected = recorded;
    for (const QString &source : sources) {
        if (QFile::exists(source))
            expected.append(native(source));
    }
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);

    QList<QByteArray> found;
    for (const QString &path : files)
        found.append(RecordFixture::bytes(path));
    for (const QByteArray &pdf : pdfs)
        QCOMPARE(found.count(pdf), 1);
}

} // namespace

class TestTwoStations : public QObject
{
    Q_OBJECT

private slots:
    // Station B's page shows the second PDF; meanwhile A removes it and archives a new scan,
    // which takes the same slot and the same name, or A archives a third one. B's "Sil" then
    // removes nothing, refills its page and says why.
    void staleRemovalRemovesNothing_data()
    {
        QTest::addColumn<bool>("replaced");        // A removed the second PDF first
        QTest::addColumn<bool>("whileConfirming"); // A acts while B answers the question
        QTest::newRow("removed and replaced") << true << false;
        QTest::newRow("a further one stored") << false << false;
        QTest::newRow("replaced while B confirms") << true << true;
    }
    void staleRemovalRemovesNothing()
    {
        QFETCH(bool, replaced);
        QFETCH(bool, whileConfirming);
        RecordFixture a;
        QVERIFY(a.ok());
        const QStringList paths = addDeclarations(a, 2);
        const QByteArray second = RecordFixture::bytes(paths.last());
        auto b = a.station(u"istasyon-b"_s);
        b->open(1);
        a.open(1);
        const QString scan = a.scan(u"yeni tarama.pdf"_s);
        const QByteArray scanned = RecordFixture::bytes(scan);

        const auto actOnA = [&] {
            if (replaced) {
                a.selectLast();
                a.prompter.answerNext(Button::Yes);
                a.click(u"Cmdsil"_s);
            }
            a.choose(scan);
            a.click(u"cmdkaydetTasi"_s);
        };
        int slotReads = 0;
        if (whileConfirming) {
            // The second read of the row is the one made after the clerk said Yes.
            b->db.setObserver([&](const QString &sql, const QVariantList &) {
                if (sql.startsWith(u"SELECT Pdfpath, Pdfpath2"_s) && ++slotReads == 2)
                    actOnA();
            });
            b->prompter.answerNext(Button::Yes);
        } else {
            actOnA();
        }
        const QStringList afterA = a.listed();
        QCOMPARE(afterA.size(), replaced ? 2 : 3);
        b->selectLast();
        b->click(u"Cmdsil"_s);

        QCOMPARE(b->prompter.texts(),
                 (whileConfirming ? QStringList{kSure, kChanged} : QStringList{kChanged}));
        QCOMPARE(b->prompter.messages().last().title, u"Silme Bölümü "_s);
        QCOMPARE(b->listed(), afterA);
        QCOMPARE(a.customs.recordedPaths(1), afterA);
        QCOMPARE(RecordFixture::bytes(afterA.last()), scanned);
        verifyOffice(a, {scanned}, {scan});
        if (!replaced)
            QCOMPARE(RecordFixture::bytes(paths.last()), second);
    }

    // The same path and size, another file: only its times tell it apart.
    void staleRemovalOfAFileReplacedInPlace()
    {
        RecordFixture a;
        QVERIFY(a.ok());
        const QStringList paths = addDeclarations(a, 2);
        auto b = a.station(u"istasyon-b"_s);
        b->open(1);
        QByteArray other = RecordFixture::bytes(paths.last());
        other[other.size() - 1] = '#';
        RecordFixture::write(paths.last(), other);
        QFile file(paths.last());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QFileInfo(paths.last()).lastModified().addSecs(3600),
                                 QFileDevice::FileModificationTime));
        file.close();
        b->selectLast();
        b->click(u"Cmdsil"_s);

        QCOMPARE(b->prompter.texts(), QStringList{kChanged});
        QCOMPARE(RecordFixture::bytes(paths.last()), other);
        QCOMPARE(a.customs.recordedPaths(1), paths);
    }

    // A's page still shows two PDFs when B has removed the second: A's "Kaydet" stores nothing
    // (it would aim at the third slot and leave a gap), refills the page, and then stores into
    // the freed slot.
    void staleStoreStoresNothing()
    {
        RecordFixture a;
        QVERIFY(a.ok());
        const QStringList paths = addDeclarations(a, 2);
        auto b = a.station(u"istasyon-b"_s);
        a.open(1);
        b->open(1);
        b->selectLast();
        b->prompter.answerNext(Button::Yes);
        b->click(u"Cmdsil"_s);
        QCOMPARE(b->prompter.texts(), (QStringList{kSure, kDone}));
        const QString scan = a.scan(u"tarama.pdf"_s);
        const QByteArray scanned = RecordFixture::bytes(scan);
        a.choose(scan);

        a.click(u"cmdkaydetTasi"_s);
        QCOMPARE(a.prompter.texts(),
                 QStringList{u"Bu dosyanın kaydı başka bir iş istasyonunda değiştirilmiş; hiçbir "
                             u"şey kaydedilmedi. Sayfa yenilendi, kontrol edip tekrar kaydediniz "
                             u"!!!"_s});
        QCOMPARE(a.listed(), paths.first(1));
        QCOMPARE(RecordFixture::bytes(scan), scanned);
        QCOMPARE(a.customs.recordedPaths(1), paths.first(1));

        a.click(u"cmdkaydetTasi"_s);
        QCOMPARE(a.prompter.texts().last(), kStored45);
        QCOMPARE(a.customs.recordedPaths(1), paths);
        QCOMPARE(RecordFixture::bytes(paths.last()), scanned);
        verifyOffice(a, {scanned}, {scan});
    }

    // Both stations press "Kaydet" on the same scan, one for each declaration: the one that
    // claims it first files it; the other finds it gone and changes nothing.
    void oneScanIsFiledOnce()
    {
        RecordFixture a;
        QVERIFY(a.ok());
        addDeclarations(a, 0);
        auto b = a.station(u"istasyon-b"_s);
        const QString scan = a.scan(u"ortak tarama.pdf"_s);
        const QByteArray scanned = RecordFixture::bytes(scan);
        a.open(1);
        b->open(2);
        a.choose(scan);
        b->choose(scan);
        // B presses while A's store is between its copy and its record.
        a.db.setObserver([&](const QString &sql, const QVariantList &) {
            if (sql.startsWith(u"update"_s))
                b->click(u"cmdkaydetTasi"_s);
        });
        a.click(u"cmdkaydetTasi"_s);

        QCOMPARE(a.prompter.texts(), QStringList{kStored45});
        QCOMPARE(b->prompter.texts(),
                 QStringList{native(scan) + u"   isimli kaynak dosya bulunamadı !!!!"_s});
        QCOMPARE(a.customs.recordedPaths(1), QStringList{month(a) + u"2010_000045.pdf"_s});
        QVERIFY(a.customs.recordedPaths(2).isEmpty());
        QCOMPARE(b->text(u"txtDokumanYer"_s), native(scan));
        verifyOffice(a, {scanned}, {scan});
    }

    // A chosen PDF that any declaration records stays where its record points, under whatever
    // root it was filed; an unrecorded scan is filed from anywhere, the archive root included.
    void recordedPdfsAreNeverTakenAgain_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("recorded");
        // 0 none, 1 chosen through a linked folder, 2 recorded through one, 3 a symbolic link of
        // another name to the file chosen, 4 a hard link of another name chosen
        QTest::addColumn<int>("link");
        QTest::newRow("under an earlier root") << u"Eski Arşiv/2009/2009_05"_s << true << 0;
        QTest::newRow("another root, chosen through a link")
            << u"Şube Arşivi/2009/2009_05"_s << true << 1;
        QTest::newRow("another root, recorded through a link")
            << u"Şube Arşivi/2009/2009_05"_s << true << 2;
        QTest::newRow("under the current root") << u"Arsiv Kökü/2009/2009_05"_s << true << 0;
        QTest::newRow("a symbolic link in the inbox") << u"Arsiv Kökü/2009/2009_05"_s << true << 3;
        QTest::newRow("a hard link in the inbox") << u"Arsiv Kökü/2009/2009_05"_s << true << 4;
        QTest::newRow("a scan folder inside the root") << u"Arsiv Kökü/Taramalar"_s << false << 0;
    }
    void recordedPdfsAreNeverTakenAgain()
    {
        QFETCH(QString, where);
        QFETCH(bool, recorded);
        QFETCH(int, link);
#ifdef Q_OS_WIN
        // Windows' own aliases are junctions and symbolic links, which Wine cannot make; a
        // shortcut (.lnk) is a file of its own, no second name of the first.
        if (link >= 1 && link <= 3)
            QSKIP("a junction or symbolic link: not made here (Wine)");
#endif
        RecordFixture a;
        QVERIFY(a.ok());
        addDeclarations(a, 0);
        const QString folder = a.install.root() + u'/' + where;
        QVERIFY(QDir().mkpath(folder));
        const QString pdf = folder + u"/2009_000007.pdf"_s;
        RecordFixture::write(pdf, "%PDF-1.4 2009/000007");
        // The same folder under another spelling, as another workstation may reach the share.
        QString linked = a.install.root() + u"/kısayol/2009_000007.pdf"_s;
        if (link == 1 || link == 2)
            QVERIFY(QFile::link(folder, a.install.root() + u"/kısayol"_s));
        // A link of a scan's name, dropped in the inbox, to the archived PDF.
        if (link == 3) {
            linked = a.inbox() + u"/tarama.pdf"_s;
            QVERIFY(QFile::link(pdf, linked));
        } else if (link == 4) {
            linked = a.inbox() + u"/tarama.pdf"_s;
            QVERIFY(RecordFixture::hardLink(pdf, linked));
        }
        const QString recordedAs = link == 2 ? linked : pdf;
        const QString chosen = link == 1 || link >= 3 ? linked : pdf;
        if (recorded)
            a.customs.addDeclaration(3, 2009, 7, sqlDate({2009, 5, 4}), 1,
                                     {{u"Pdfpath"_s, recordedAs}});
        auto b = a.station(u"istasyon-b"_s);
        b->open(1);
        b->choose(chosen);
        b->click(u"cmdkaydetTasi"_s);

        QCOMPARE(b->prompter.messages().size(), 1);
        if (!recorded) {
            QCOMPARE(b->prompter.texts(), QStringList{kStored45});
            QCOMPARE(a.customs.recordedPaths(1), QStringList{month(a) + u"2010_000045.pdf"_s});
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        const auto box = b->prompter.messages().first();
        QCOMPARE(box.text, native(chosen) + u"   isimli dosya 2009/000007 Dosya numaralı kayıtta "
                                    u"arşivlenmiş; kayıtlı bir arşiv dosyası yeniden "
                                    u"kaydedilemez !!!"_s);
        QCOMPARE(box.title, u"Hata !!!"_s);
        QCOMPARE(RecordFixture::bytes(pdf), QByteArray("%PDF-1.4 2009/000007"));
        QCOMPARE(a.customs.recordedPaths(3), QStringList{recordedAs});
        QVERIFY(a.customs.recordedPaths(1).isEmpty());
        QCOMPARE(RecordFixture::entries(month(a)), QStringList());
    }

    // Two pages open at once, each on its own declaration: a hand-off made for the second
    // never turns the first one's store into the second one's row.
    void eachPageKeepsItsOwnDeclaration()
    {
        RecordFixture a;
        QVERIFY(a.ok());
        addDeclarations(a, 0);
        const QString first = a.scan(u"birinci.pdf"_s);
        const QString second = a.scan(u"ikinci.pdf"_s);
        const QByteArray firstBytes = RecordFixture::bytes(first);
        const QByteArray secondBytes = RecordFixture::bytes(second);
        a.open(1);
        HandOff &pair = a.main().handOff();
        pair.set(u"ID"_s, u"2"_s);
        FrmMenuGuncelleme other(pair, a.db, a.prompter, a.shell, a.install.paths());
        other.show();
        other.Form_Load();
        QCOMPARE(other.dosyaId(), u"2"_s);
        QCOMPARE(a.page().dosyaId(), u"1"_s);

        a.choose(first);
        a.click(u"cmdkaydetTasi"_s);
        a.prompter.chooseNext(second);
        other.CmdDosyaSec_Click();
        other.cmdkaydetTasi_Click();

        QCOMPARE(a.prompter.texts(), (QStringList{kStored45, kStored46}));
        QCOMPARE(a.customs.recordedPaths(1), QStringList{month(a) + u"2010_000045.pdf"_s});
        QCOMPARE(a.customs.recordedPaths(2), QStringList{month(a) + u"2010_000046.pdf"_s});
        QCOMPARE(a.listed(), a.customs.recordedPaths(1));
        verifyOffice(a, {firstBytes, secondBytes}, {first, second});
    }
};

QTEST_MAIN(TestTwoStations)
#include "tst_twostations.moc"
