// The scan inbox: scans named after their declaration, matched and filed through the record
// page's store, from the "Gelen Taramalar" window.

#include "check/frmarsivkontrol.h"
#include "demo/demodata.h"
#include "inbox/frmgelentaramalar.h"
#include "inbox/scaninbox.h"
#include "filesizelimit.h"
#include "recordfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using State = InboxScan::State;

// Declarations of 2026: 123 and 127 take scans, 124 has no date, 125 holds nine PDFs.
struct Inbox
{
    RecordFixture f;

    Inbox()
    {
        f.customs.addDeclaration(1, 2026, 123, sqlDate({2026, 3, 5}));
        f.customs.addDeclaration(2, 2026, 124, QVariant());
        QVariantMap nine;
        for (int slot = 1; slot <= 9; ++slot)
            nine.insert(slot == 1 ? u"Pdfpath"_s : u"Pdfpath"_s + QString::number(slot),
                        u"/eski/2026_000125_"_s + QString::number(slot) + u".pdf"_s);
        f.customs.addDeclaration(3, 2026, 125, sqlDate({2026, 3, 6}), 1, nine);
        f.customs.addDeclaration(6, 2026, 127, sqlDate({2026, 4, 1}));
        writeInboxFolder(f.install.paths(), f.inbox());
    }
    QList<InboxScan> scans()
    {
        const auto read = scanInbox(f.db, f.install.paths(), f.inbox());
        if (!read)
            qFatal("%s", qPrintable(read.failure().description));
        return *read;
    }
    QStringList inboxFiles() const { return QDir(f.inbox()).entryList(QDir::Files, QDir::Name); }
};

} // namespace

class TestScanInbox : public QObject
{
    Q_OBJECT

private slots:
    void namesGiveFileNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number"); // "" when the name gives none
        QTest::addColumn<bool>("date");      // the name begins with a date
        QTest::newRow("dash, six digits") << u"2026-000123.pdf"_s << u"2026/000123"_s << false;
        QTest::newRow("underscore, six digits")
            << u"2026_000123.pdf"_s << u"2026/000123"_s << false;
        QTest::newRow("dash, short") << u"2026-123.pdf"_s << u"2026/000123"_s << false;
        QTest::newRow("underscore, short, words after")
            << u"2026_123 fatura.pdf"_s << u"2026/000123"_s << false;
        QTest::newRow("Turkish letters right after")
            << u"2026_123Çıkış İşlemi.PDF"_s << u"2026/000123"_s << false;
        QTest::newRow("an archive name") << u"2026_000123_2.pdf"_s << u"2026/000123"_s << false;
        QTest::newRow("two digits, then words")
            << u"2026_12 fatura.pdf"_s << u"2026/000012"_s << false;
        QTest::newRow("seven digits") << u"2026_1234567.pdf"_s << QString() << false;
        QTest::newRow("no separator") << u"2026123.pdf"_s << QString() << false;
        QTest::newRow("number not first") << u"fatura 2026_123.pdf"_s << QString() << false;
        QTest::newRow("three-digit year") << u"202_123.pdf"_s << QString() << false;
        QTest::newRow("number zero") << u"2026_000.pdf"_s << QString() << false;
        QTest::newRow("Arabic-Indic digits") << u"٢٠٢٦_١٢٣.pdf"_s << QString() << false;
        // Scanners name their files by the moment of scanning.
        QTest::newRow("date and time") << u"2025-06-10 093512.pdf"_s << QString() << true;
        QTest::newRow("date with underscores") << u"2025_12_05_scan.pdf"_s << QString() << true;
        QTest::newRow("date with points") << u"2025.12.05.pdf"_s << QString() << true;
        QTest::newRow("date written together") << u"20251205_tarama.pdf"_s << QString() << true;
        QTest::newRow("together, then the extension") << u"20251205.pdf"_s << QString() << true;
        QTest::newRow("no month 13") << u"2025_13_05 x.pdf"_s << u"2025/000013"_s << false;
    }
    void namesGiveFileNumbers()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(bool, date);
        QCOMPARE(beginsWithDate(name), date);
        const auto found = fileNumberOfName(name);
        QCOMPARE(found
                     ? DosyaNo_bicimle(QString::number(found->year), QString::number(found->number))
                     : QString(),
                 number);
    }

    // Every PDF of the inbox gets its line, ready or with why not; one odd declaration (no item
    // lines, a gap in its slots) or one odd file never keeps the others from being listed.
    void everyScanIsListedWithItsReason()
    {
        Inbox inbox;
        QVERIFY(inbox.f.ok());
        RecordFixture &f = inbox.f;
        f.customs.addDeclaration(4, 2026, 126, sqlDate({2026, 3, 7}), 0);
        f.customs.addDeclaration(5, 2026, 128, sqlDate({2026, 3, 8}), 1,
                                 {{u"Pdfpath"_s, u"/eski/a.pdf"_s},
                                  {u"Pdfpath2"_s, QString()},
                                  {u"Pdfpath3"_s, u"/eski/c.pdf"_s}});
        // 2026/000129's recorded PDF, which links in the inbox lead to.
        const QString recorded = f.monthFolder(u"2026"_s, u"04"_s) + u"2026_000129.pdf"_s;
        QVERIFY(QDir().mkpath(QFileInfo(recorded).path()));
        QVERIFY(writeSamplePdf(recorded, {u"2026/000129"_s}));
        f.customs.addDeclaration(7, 2026, 129, sqlDate({2026, 4, 2}), 1,
                                 {{u"Pdfpath"_s, recorded}});
        const QString elsewhere = f.install.root() + u"/başka.pdf"_s;
        QVERIFY(writeSamplePdf(elsewhere, {u"başka"_s}));

        for (const QString &name :
             {u"2026_123 fatura.pdf"_s, u"2026-000124.pdf"_s, u"2026_125.pdf"_s,
              u"2026_999 yok.pdf"_s, u"fatura.pdf"_s, u"2026_126.pdf"_s, u"2026_128.pdf"_s,
              u"2025-06-10 093512.pdf"_s, u"2026_12_05_scan.pdf"_s,
              u"2026_123 tarama (arsivleniyor 1a2b3c).pdf"_s})
            f.scan(name);
        const auto odd = [&f](const QString &name, const QByteArray &bytes) {
            RecordFixture::write(f.inbox() + u'/' + name, bytes);
            RecordFixture::settled(f.inbox() + u'/' + name);
        };
        odd(u"2026_123 boş.pdf"_s, {});
        odd(u"2026_123 metin.pdf"_s, "Fatura metni\n");
        const QByteArray whole = RecordFixture::bytes(f.scan(u"yarım kaynak.pdf"_s));
        QFile::remove(f.inbox() + u"/yarım kaynak.pdf"_s);
        odd(u"2026_123 yarım.pdf"_s, whole.left(whole.indexOf("%%EOF")));
        // Scanned just now: the scanner may not be done with it.
        QVERIFY(writeSamplePdf(f.inbox() + u"/2026_123 yeni.pdf"_s, {u"yeni"_s}));
        QVERIFY(RecordFixture::hardLink(recorded, f.inbox() + u"/2026_127 sabit.pdf"_s));
#ifdef Q_OS_WIN
        // Windows' own links are junctions and symbolic links, which Wine cannot make; what
        // QFile::link makes there is a shortcut, a file of its own.
        const bool links = false;
#else
        const bool links = true;
        QVERIFY(QFile::link(recorded, f.inbox() + u"/2026_127 kısayol.pdf"_s));
        QVERIFY(QFile::link(elsewhere, f.inbox() + u"/2026_127 bağ.pdf"_s));
#endif

        FrmGelenTaramalar window(f.db, f.prompter, f.install.paths());
        window.show();
        window.Yenile();
        QVERIFY(f.prompter.shown().isEmpty());
        const auto *list = window.findChild<QTableWidget *>(u"LstTaramalar"_s);
        QStringList seen;
        for (int row = 0; row < list->rowCount(); ++row)
            seen.append(list->item(row, 0)->text() + u" | "_s + list->item(row, 1)->text() +
                        u" | "_s + list->item(row, 2)->text() +
                        (window.isTicked(row) ? u" | ✓"_s : QString()));
        const QString skip = u"Atlanacak: "_s;
        QStringList expected{
                     u"2025-06-10 093512.pdf |  | "_s + skip + u"adı bir tarihle başlıyor"_s,
                     u"2026-000124.pdf | 2026/000124 | "_s + skip +
                         u"2026/000124 dosyasının beyanname tarihi yok; arşiv klasörü "
                         u"belirlenemez"_s,
                     u"2026_123 boş.pdf | 2026/000123 | "_s + skip + u"boş dosya"_s,
                     u"2026_123 fatura.pdf | 2026/000123 | Arşivlenecek: "_s +
                         f.monthFolder(u"2026"_s, u"03"_s) + u"2026_000123.pdf | ✓"_s,
                     u"2026_123 metin.pdf | 2026/000123 | "_s + skip + u"PDF değil ya da eksik"_s,
                     u"2026_123 tarama (arsivleniyor 1a2b3c).pdf |  | "_s + skip +
                         u"başka bir arşivleme işlemi bu taramayı almış; yarıda kaldıysa kayıt "
                         u"sayfasından seçip kaydediniz"_s,
                     u"2026_123 yarım.pdf | 2026/000123 | "_s + skip + u"PDF değil ya da eksik"_s,
                     u"2026_123 yeni.pdf | 2026/000123 | "_s + skip + u"henüz yazılıyor"_s,
                     u"2026_125.pdf | 2026/000125 | "_s + skip +
                         u"2026/000125 dosyasında 9 PDF kayıtlı; yeni PDF eklenemez"_s,
                     u"2026_126.pdf | 2026/000126 | "_s + skip +
                         u"4 ID numaralı kaydın detay bilgilerine ulaşılamadı.."_s,
                     u"2026_127 bağ.pdf | 2026/000127 | "_s + skip + u"bağlantı; asıl dosyayı ("_s +
                         QDir::toNativeSeparators(elsewhere) + u") arşivleyiniz"_s,
                     u"2026_127 kısayol.pdf | 2026/000127 | "_s + skip +
                         u"bu dosya 2026/000129 dosyasında zaten kayıtlı"_s,
                     u"2026_127 sabit.pdf | 2026/000127 | "_s + skip +
                         u"bu dosya 2026/000129 dosyasında zaten kayıtlı"_s,
                     u"2026_128.pdf | 2026/000128 | "_s + skip +
                         u"2026/000128: Slot 2 boş iken slot 3 dolu: bu boşluk yeni PDF kaydını "
                         u"engelleyebilir."_s,
                     u"2026_12_05_scan.pdf |  | "_s + skip + u"adı bir tarihle başlıyor"_s,
                     u"2026_999 yok.pdf | 2026/000999 | "_s + skip +
                         u"2026/000999 numaralı dosya bulunamadı"_s,
                     u"fatura.pdf |  | "_s + skip +
                         u"adı bir dosya numarasıyla başlamıyor (2026_123 ya da 2026-000123)"_s};
        if (!links) {
            expected.removeIf([](const QString &line) {
                return line.startsWith(u"2026_127 bağ"_s) || line.startsWith(u"2026_127 kısayol"_s);
            });
        }
        QCOMPARE(seen, expected);
        // Looking changes nothing, not even the archive's folders.
        QVERIFY(!QFileInfo::exists(f.monthFolder(u"2026"_s, u"03"_s)));

        // Filing takes the one ready scan and leaves every other file as it was.
        const QStringList before = inbox.inboxFiles();
        window.CmdArsivle_Click();
        const int scans = links ? 17 : 15;
        QCOMPARE(f.prompter.texts(),
                 QStringList{u"%1 taramadan 1 tanesi arşivlendi, 0 tanesi arşivlenemedi, %2 "
                             u"tanesi atlandı"_s.arg(scans)
                                 .arg(scans - 1)});
        QStringList after = before;
        after.removeAll(u"2026_123 fatura.pdf"_s);
        QCOMPARE(inbox.inboxFiles(), after);
        QCOMPARE(f.customs.recordedPaths(7), QStringList{recorded});
        QCOMPARE(f.customs.recordedPaths(1).size(), 1);

        // Without an archive folder nothing is offered for filing.
        f.install.writeArchiveLocation(f.install.root() + u"/yok"_s);
        const auto unusable = scanInbox(f.db, f.install.paths(), f.inbox());
        QVERIFY(!unusable);
        QCOMPARE(
            unusable.failure().description,
            u"Ayarlar bölümünde belirtilen arşiv klasörü bulunamadı; taramalar arşivlenemez !!"_s);
    }

    // A scanner (or a copy over the network) writes the scan in bursts with pauses shorter than
    // the settling time: while it writes, the window neither files nor offers it; once it has
    // lain still, it is filed whole.
    void aScanBeingWrittenIsLeftUntilItIsWhole()
    {
        Inbox inbox;
        QVERIFY(inbox.f.ok());
        RecordFixture &f = inbox.f;
        QVERIFY(writeInboxSettleSeconds(f.install.paths(), 1));
        const QString source = f.scan(u"kaynak.pdf"_s, 96 * 1024);
        const QByteArray bytes = RecordFixture::bytes(source);
        QFile::remove(source);
        const QString scan = f.inbox() + u"/2026_123 tarama.pdf"_s;

        FrmGelenTaramalar window(f.db, f.prompter, f.install.paths());
        window.show();
        std::atomic<bool> written = false;
        std::atomic<int> looks = 0;
        std::thread writer([&] {
            QFile out(scan);
            if (!out.open(QIODevice::WriteOnly))
                return;
            constexpr int kBursts = 8;
            const qsizetype burst = bytes.size() / kBursts + 1;
            for (qsizetype at = 0; at < bytes.size(); at += burst) {
                out.write(bytes.mid(at, burst));
                out.flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                // The window has looked at least once since this burst, however slow it runs.
                const int seen = looks;
                for (int waited = 0; looks == seen && waited < 200; ++waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            out.close();
            written = true;
        });
        while (!written) {
            window.Yenile();
            ++looks;
            QVERIFY(!window.isTicked(0));
            window.setTicked(0, true);
            window.CmdArsivle_Click();
            QVERIFY(f.customs.recordedPaths(1).isEmpty());
            QTest::qWait(40);
        }
        writer.join();
        QVERIFY(looks > 3);
        QCOMPARE(RecordFixture::bytes(scan), bytes);
        QVERIFY(RecordFixture::entries(f.monthFolder(u"2026"_s, u"03"_s)).isEmpty() ||
                !QFileInfo::exists(f.monthFolder(u"2026"_s, u"03"_s)));

        // Still, and whole: the window looks again by itself, and it is filed with every byte.
        f.prompter.clear();
        QTRY_VERIFY_WITH_TIMEOUT(window.isTicked(0), 5000);
        window.CmdArsivle_Click();
        QCOMPARE(f.prompter.texts(),
                 QStringList{u"1 taramadan 1 tanesi arşivlendi, 0 tanesi arşivlenemedi, 0 "
                             u"tanesi atlandı"_s});
        QCOMPARE(f.customs.recordedPaths(1).size(), 1);
        QCOMPARE(RecordFixture::bytes(f.customs.recordedPaths(1).first()), bytes);
        QVERIFY(!QFileInfo::exists(scan));
    }

    // A scan that grows between the listing and its turn is put back under its name, whole and
    // unfiled, and told as still being written.
    void aScanChangedSinceItWasListedIsPutBack()
    {
        Inbox inbox;
        QVERIFY(inbox.f.ok());
        RecordFixture &f = inbox.f;
        const QString scan = f.scan(u"2026_123.pdf"_s);
        const QList<InboxScan> scans = inbox.scans();
        QCOMPARE(scans.first().state, State::Ready);
        QFile more(scan);
        QVERIFY(more.open(QIODevice::Append));
        more.write("\n% ikinci sayfa\n%%EOF\n");
        more.close();
        const QByteArray bytes = RecordFixture::bytes(scan);

        const FiledScan filed = fileScan(f.db, f.install.paths(), scans.first());
        QCOMPARE(filed.result(), FiledScan::Result::Skipped);
        QCOMPARE(filed.text(), u"henüz yazılıyor; tarama yerinde bırakıldı"_s);
        QCOMPARE(inbox.inboxFiles(), QStringList{u"2026_123.pdf"_s});
        QCOMPARE(RecordFixture::bytes(scan), bytes);
        QVERIFY(f.customs.recordedPaths(1).isEmpty());
        QCOMPARE(RecordFixture::entries(f.monthFolder(u"2026"_s, u"03"_s)), QStringList());
    }

    // Another workstation takes the slot at the very moment of this store: the store is undone
    // and tried again, and the scan takes the next slot.
    void aSlotLostToAnotherStoreIsTriedAgain()
    {
        Inbox inbox;
        QVERIFY(inbox.f.ok());
        RecordFixture &f = inbox.f;
        const QString scan = f.scan(u"2026_123.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(scan);
        // The other workstation reaches the share by another name.
        const QString other = u"/mnt/arsiv/2026/2026_03/2026_000123.pdf"_s;
        // The other store's update lands first; this one finds its slot taken.
        QVERIFY(f.customs.db().execute(
            u"CREATE TRIGGER dbo.yaris BEFORE UPDATE OF Pdfpath ON DOSYALAR "
            u"WHEN OLD.Pdfpath IS NULL AND NEW.Pdfpath IS NOT NULL AND OLD.DOSYAID = 1 "
            u"BEGIN UPDATE DOSYALAR SET Pdfpath = '"_s +
            other + u"' WHERE DOSYAID = 1; SELECT RAISE(IGNORE); END"_s));

        const FiledScan filed = fileScan(f.db, f.install.paths(), inbox.scans().first());
        QVERIFY2(filed.result() == FiledScan::Result::Filed, qPrintable(filed.text()));
        const QString second = f.monthFolder(u"2026"_s, u"03"_s) + u"2026_000123_2.pdf"_s;
        QCOMPARE(f.customs.recordedPaths(1), (QStringList{other, second}));
        QCOMPARE(RecordFixture::bytes(second), bytes);
        QCOMPARE(RecordFixture::entries(f.monthFolder(u"2026"_s, u"03"_s)),
                 QStringList{u"2026_000123_2.pdf"_s});
        QVERIFY(inbox.inboxFiles().isEmpty());
    }

    // Three scans, the second of which cannot be copied whole: the other two are filed, the
    // second stays in the inbox as it was, and filing again records nothing twice. A scan the
    // clerk left out stays out, across the refill that follows a run.
    void filingGoesOnPastAFailedScanOnLinux()
    {
#ifdef Q_OS_WIN
        QSKIP("a full disk is made with Linux's file size limit");
#else
        Inbox inbox;
        QVERIFY(inbox.f.ok());
        const QString first = inbox.f.scan(u"2026_123 a.pdf"_s);
        const QString big = inbox.f.scan(u"2026_127 büyük.pdf"_s, 512 * 1024);
        const QString third = inbox.f.scan(u"2026_123 b.pdf"_s);
        const QByteArray firstBytes = RecordFixture::bytes(first);
        const QByteArray bigBytes = RecordFixture::bytes(big);
        const QByteArray thirdBytes = RecordFixture::bytes(third);
        inbox.f.scan(u"2026_123 yanlış.pdf"_s);
        inbox.f.scan(u"fatura.pdf"_s);

        FrmGelenTaramalar window(inbox.f.db, inbox.f.prompter, inbox.f.install.paths());
        window.show();
        window.Yenile();
        QCOMPARE(window.scans().size(), 5);
        QVERIFY(window.isTicked(0) && window.isTicked(1) && window.isTicked(2) &&
                window.isTicked(3));
        QVERIFY(!window.isTicked(4)); // fatura.pdf cannot be ticked
        // The two scans of 2026/000123 take its first two slots.
        QCOMPARE(QFileInfo(window.scans().at(1).targetPath).fileName(),
                 nextArchiveName(u"2026"_s, u"000123"_s, 1));
        window.setTicked(2, false); // the clerk leaves "yanlış" out
        {
            FileSizeLimit limit(256 * 1024);
            window.CmdArsivle_Click();
        }
        const auto boxes = inbox.f.prompter.messages();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, u"Gelen Taramalar"_s);
        QCOMPARE(boxes.first().icon, Icon::Warning);
        const QStringList lines = boxes.first().text.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first(),
                 u"5 taramadan 2 tanesi arşivlendi, 1 tanesi arşivlenemedi, 2 tanesi atlandı"_s);
        QVERIFY2(lines.at(2).startsWith(u"2026_127 büyük.pdf: "_s), qPrintable(lines.at(2)));

        const QStringList recorded = inbox.f.customs.recordedPaths(1);
        QCOMPARE(recorded.size(), 2);
        QCOMPARE(RecordFixture::bytes(recorded.at(0)), firstBytes);
        QCOMPARE(RecordFixture::bytes(recorded.at(1)), thirdBytes);
        QCOMPARE(inbox.f.customs.recordedPaths(6), QStringList());
        QCOMPARE(RecordFixture::bytes(big), bigBytes);
        QCOMPARE(RecordFixture::entries(inbox.f.monthFolder(u"2026"_s, u"04"_s)), QStringList());
        QCOMPARE(inbox.inboxFiles(),
                 (QStringList{u"2026_123 yanlış.pdf"_s, u"2026_127 büyük.pdf"_s, u"fatura.pdf"_s}));
        // The list shows what is left: the failure in its row, the scan left out still out.
        QCOMPARE(window.scans().size(), 3);
        QVERIFY(!window.isTicked(0));
        QVERIFY(window.isTicked(1));
        const auto *state = window.findChild<QTableWidget *>(u"LstTaramalar"_s)->item(1, 2);
        QVERIFY2(state->text().startsWith(u"Arşivlenemedi: "_s), qPrintable(state->text()));

        inbox.f.prompter.clear();
        window.CmdArsivle_Click();
        QCOMPARE(inbox.f.prompter.texts(),
                 QStringList{u"3 taramadan 1 tanesi arşivlendi, 0 tanesi arşivlenemedi, 2 "
                             u"tanesi atlandı"_s});
        QCOMPARE(inbox.f.customs.recordedPaths(1), recorded);
        QCOMPARE(inbox.f.customs.recordedPaths(6).size(), 1);
        QCOMPARE(RecordFixture::bytes(inbox.f.customs.recordedPaths(6).first()), bigBytes);
        QCOMPARE(inbox.inboxFiles(), (QStringList{u"2026_123 yanlış.pdf"_s, u"fatura.pdf"_s}));
#endif
    }

    void aScanTakenMeanwhileIsNotFiledTwice()
    {
        Inbox inbox;
        QVERIFY(inbox.f.ok());
        const QString scan = inbox.f.scan(u"2026_123.pdf"_s);
        FrmGelenTaramalar window(inbox.f.db, inbox.f.prompter, inbox.f.install.paths());
        window.Yenile();
        // Another workstation files the same scan from its own window first.
        const FiledScan first =
            fileScan(inbox.f.db, inbox.f.install.paths(), window.scans().first());
        QCOMPARE(first.result(), FiledScan::Result::Filed);
        window.CmdArsivle_Click();
        QCOMPARE(inbox.f.prompter.texts(),
                 QStringList{u"1 taramadan 0 tanesi arşivlendi, 0 tanesi arşivlenemedi, 1 "
                             u"tanesi atlandı"_s});
        QCOMPARE(inbox.f.prompter.messages().first().icon, Icon::Information);
        QCOMPARE(inbox.f.customs.recordedPaths(1).size(), 1);
        QVERIFY(!QFileInfo::exists(scan));
    }

    // "İşlemler" holds the inbox and the archive check.
    void theMainWindowOpensTheInboxAndTheCheck()
    {
        Inbox inbox;
        QVERIFY(inbox.f.ok());
        inbox.f.scan(u"2026_123.pdf"_s);
        QVERIFY(inbox.f.main().Form_Load());
        inbox.f.main().findChild<QAction *>(u"MnuGelenTaramalar"_s)->trigger();
        auto *window = inbox.f.main().findChild<FrmGelenTaramalar *>();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->scans().size(), 1);
        QCOMPARE(window->scans().first().state, State::Ready);

        inbox.f.main().findChild<QAction *>(u"MnuArsivKontrol"_s)->trigger();
        auto *check = inbox.f.main().findChild<FrmArsivKontrol *>();
        QVERIFY(check && check->isVisible());
        QVERIFY(inbox.f.prompter.shown().isEmpty());
    }
};

QTEST_MAIN(TestScanInbox)
#include "tst_scaninbox.moc"
