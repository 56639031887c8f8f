// The scan inbox: scans named after their declaration, matched and filed through the record
// page's store, from the "Gelen Taramalar" window.

#include "check/frmarsivkontrol.h"
#include "inbox/frmgelentaramalar.h"
#include "inbox/scaninbox.h"
#include "recordfixture.h"

#include <QAction>
#include <QDir>
#include <QTableWidget>
#include <QTest>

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
        QTest::newRow("dash, six digits") << u"2026-000123.pdf"_s << u"2026/000123"_s;
        QTest::newRow("underscore, six digits") << u"2026_000123.pdf"_s << u"2026/000123"_s;
        QTest::newRow("dash, short") << u"2026-123.pdf"_s << u"2026/000123"_s;
        QTest::newRow("underscore, short, words after")
            << u"2026_123 fatura.pdf"_s << u"2026/000123"_s;
        QTest::newRow("Turkish letters right after")
            << u"2026_123Çıkış İşlemi.PDF"_s << u"2026/000123"_s;
        QTest::newRow("an archive name") << u"2026_000123_2.pdf"_s << u"2026/000123"_s;
        QTest::newRow("seven digits") << u"2026_1234567.pdf"_s << QString();
        QTest::newRow("no separator") << u"2026123.pdf"_s << QString();
        QTest::newRow("number not first") << u"fatura 2026_123.pdf"_s << QString();
        QTest::newRow("three-digit year") << u"202_123.pdf"_s << QString();
        QTest::newRow("number zero") << u"2026_000.pdf"_s << QString();
        QTest::newRow("Arabic-Indic digits") << u"٢٠٢٦_١٢٣.pdf"_s << QString();
    }
    void namesGiveFileNumbers()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        const auto found = fileNumberOfName(name);
        QCOMPARE(found
                     ? DosyaNo_bicimle(QString::number(found->year), QString::number(found->number))
                     : QString(),
                 number);
    }

    void scansAreMatchedWithTheirDeclarations()
    {
        Inbox inbox;
        QVERIFY(inbox.f.ok());
        for (const QString &name : {u"2026_123 fatura.pdf"_s, u"2026-000124.pdf"_s,
                                    u"2026_125.pdf"_s, u"2026_999 yok.pdf"_s, u"fatura.pdf"_s})
            inbox.f.scan(name);
        RecordFixture::write(inbox.f.inbox() + u"/2026_123 not.txt"_s, "not a scan");
        QDir().mkpath(inbox.f.inbox() + u"/2026_123 klasör.pdf"_s);

        const QList<InboxScan> scans = inbox.scans();
        QStringList seen;
        for (const InboxScan &scan : scans)
            seen.append(scan.fileName + u" → "_s + scan.fileNumber + u" "_s +
                        QString::number(int(scan.state)) + u" "_s + scan.dosyaId);
        QCOMPARE(seen,
                 (QStringList{u"2026-000124.pdf → 2026/000124 4 2"_s,
                              u"2026_123 fatura.pdf → 2026/000123 0 1"_s,
                              u"2026_125.pdf → 2026/000125 5 3"_s,
                              u"2026_999 yok.pdf → 2026/000999 2 "_s, u"fatura.pdf →  1 "_s}));
        QCOMPARE(scans.at(1).targetPath,
                 inbox.f.monthFolder(u"2026"_s, u"03"_s) + u"2026_000123.pdf"_s);
        QCOMPARE(scans.at(0).reason(),
                 u"2026/000124 dosyasının beyanname tarihi yok; arşiv klasörü belirlenemez"_s);
        QCOMPARE(scans.at(2).reason(),
                 u"2026/000125 dosyasında 9 PDF kayıtlı; yeni PDF eklenemez"_s);
        // Looking changes nothing, not even the archive's folders.
        QVERIFY(!QFileInfo::exists(inbox.f.install.archiveRoot() + u"/2026"_s));

        // Without an archive folder nothing is offered for filing.
        inbox.f.install.writeArchiveLocation(inbox.f.install.root() + u"/yok"_s);
        const auto unusable = scanInbox(inbox.f.db, inbox.f.install.paths(), inbox.f.inbox());
        QVERIFY(!unusable);
        QCOMPARE(
            unusable.failure().description,
            u"Ayarlar bölümünde belirtilen arşiv klasörü bulunamadı; taramalar arşivlenemez !!"_s);
    }

    // Three scans, the second of which cannot be copied whole: the other two are filed, the
    // second stays in the inbox as it was, and filing again records nothing twice. A scan the
    // clerk left out stays out, across the refill that follows a run.
    void filingGoesOnPastAFailedScan()
    {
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
