#include "db/statements.h"
#include "owneronly.h"
#include "fifo.h"
#include "mail/mailing.h"
#include "mail/mailsettings.h"
#include "mail/mailsettingsdialog.h"
#include "mail/pagemail.h"
#include "mailparse.h"
#include "platform/clock.h"
#include "platform/datagrid.h"
#include "platform/resultsetmodel.h"
#include "recordfixture.h"
#include "search/frmdosyaarastir.h"
#include "smtpstandin.h"
#include "watchdog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The declaration every MailDesk creates. Tests that need other stored paths add declaration 2
// instead.
constexpr int kId = 1;
// The subject the page proposes for 2010/000045, with its run of three blanks, as checked after
// start().
const QString kSubject = u"2010/000045   Dosya Numaralı Arşiv Bilgisi !!!"_s;
// The only text the prompter shows after a successful send. Failure tests check that it is absent.
const QString kDone = u"Mail atma işlemi tamamlandı !!!"_s;
// Blanks around it are part of it.
const QString kPassword = u" gizli:Şifre 1 "_s;

// Three cards in this order. Filling the address lists shows their FN values in the same order.
const QByteArray kBook = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ayşe Yılmaz\r\n"
                         "EMAIL;TYPE=INTERNET:ayse@musteri.test\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bora Kaya\r\n"
                         "EMAIL:bora@nakliye.test\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cem Öztürk\r\n"
                         "EMAIL:cem@ofis.test\r\nEND:VCARD\r\n";

// A record page with its mail area over a real SMTP server on loopback: declaration 2010/000045
// with two stored PDFs (one with Turkish letters in its name), a sender whose name needs
// escaping in HTML, and an address book of three.
struct MailDesk
{
    // The fixture owns the database, the install root, the opened record page and the prompter
    // that records every box.
    RecordFixture f;
    // Constructed with its options here, but it listens only once start() is called.
    SmtpStandIn server;
    QString month;
    QStringList pdfs;
    // 70000 filler bytes followed by a line holding a lone dot and a line starting "From ". Raw in
    // SMTP data, the first would end the message and the second is a mailbox separator line, so
    // byte equality after parsing shows the transfer kept them.
    QByteArray first;
    QByteArray second;
    // Made by start(), or by tests that open declaration 2 themselves, and null until then.
    std::unique_ptr<PageMail> mail;

    explicit MailDesk(SmtpStandIn::Options options = secured()) : server(options)
    {
        f.customs.addLookups();
        // Party 9 is the sender. Its name holds "&", "<" and ">", which the send test expects
        // escaped in the HTML body.
        f.customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 9}, {u"ADI"_s, u"Kar & Zarar <Dış> Tic."_s}});
        month = f.monthFolder(u"2010"_s, u"03"_s);
        QDir().mkpath(month);
        first = QByteArray("%PDF-1.4\n") + QByteArray(70000, '\x01') + "\r\n.\r\nFrom x\n";
        second = QByteArray("%PDF-1.4\n") + QByteArray(3000, 'z');
        pdfs = {month + u"2010_000045.pdf"_s, month + u"2010_000045_Ek Çığ Ö.pdf"_s};
        RecordFixture::write(pdfs.at(0), first);
        RecordFixture::write(pdfs.at(1), second);
        // Only two path slots are filled, so exactly two attachments are expected.
        f.customs.addDeclaration(kId, 2010, 45, sqlDate({2010, 3, 15}), 2,
                                 {{u"GONDERICIADRESID"_s, 9},
                                  {u"ALICIADRESID"_s, 2},
                                  {u"FATURATUTARI"_s, 1250.5},
                                  {u"Pdfpath"_s, pdfs.at(0)},
                                  {u"Pdfpath2"_s, pdfs.at(1)}});
        // The book is written before start() so the settings it writes point at an existing file.
        // Tests may overwrite it before starting.
        RecordFixture::write(bookFile(), kBook);
        QDir().mkpath(sentFolder());
    }

    static SmtpStandIn::Options secured()
    {
        SmtpStandIn::Options options;
        options.login = u"arsiv"_s;
        options.password = kPassword;
        return options;
    }

    QString bookFile() const { return f.install.root() + u"/kisiler.vcf"_s; }
    QString sentFolder() const { return f.install.root() + u"/Gonderilenler"_s; }

    MailSettings settings(int port = 0) const
    {
        MailSettings settings;
        settings.server.host = server.host();
        settings.server.port = port ? port : server.port();
        settings.server.security = SmtpSecurity::StartTls;
        settings.server.login = u"arsiv"_s;
        settings.server.password = kPassword;
        settings.server.caFile = server.caFile();
        settings.server.timeoutSeconds = 3;
        settings.senderName = u"Tovarmesk Arşiv"_s;
        settings.senderAddress = u"arsiv@ofis.test"_s;
        settings.addressBook = bookFile();
        settings.sentFolder = sentFolder();
        return settings;
    }

    // The order is fixed. The server must listen before settings(port) asks for its port, the
    // settings must be on disk before PageMail is built, and the page must be open before PageMail
    // takes it. Any step failing returns false, so callers print server.error().
    bool start(int port = 0)
    {
        if (!f.ok() || !server.start())
            return false;
        if (!writeMailSettings(f.install.paths(), settings(port)))
            return false;
        f.open(kId);
        mail = std::make_unique<PageMail>(f.page(), f.prompter, f.install.paths());
        return true;
    }

    const FrmMenuGuncelleme::MailArea &area() { return f.page().mailArea(); }
    // An empty argument clears that combo, so Cc and Bcc are empty unless given.
    void address(const QString &to, const QString &cc = {}, const QString &bcc = {})
    {
        area().to->setEditText(to);
        area().cc->setEditText(cc);
        area().bcc->setEditText(bcc);
    }
    // show opens the mail window, and send sends without waiting for the clerk. Leaving both off
    // is refused.
    void boxes(bool show, bool send)
    {
        area().show->setChecked(show);
        area().send->setChecked(send);
    }
    // Null when PageMail does not exist or its client shows no window.
    FrmMailGonder *window() const { return mail ? mail->client().shownWindow() : nullptr; }
};

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encode(encoding, QStringEncoder::Flag::WriteBom);
    return encode(text);
}

// Waits, while the windows answer, until the server holds, then does what the clerk does to the
// note "Mail gönderiliyor": "İptal", Esc or its close button.
void cancelWhenHeld(SmtpStandIn &server, const QString &how)
{
    // The timer lives on the heap because it must outlive this function. It polls because the
    // click that follows blocks in the note's modal loop, and it deletes itself once it has acted.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &server, how] {
        auto *note = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        // It acts only when the note is up and the server has reached its hold, so the cancel
        // always lands in the middle of the exchange.
        if (!note || !server.reachedHold())
            return;
        poll->stop();
        poll->deleteLater();
        QCOMPARE(note->objectName(), u"MailGonderiliyor"_s);
        if (how == u"İptal"_s) {
            auto *button = note->findChild<QPushButton *>();
            QVERIFY(button);
            QCOMPARE(button->text(), u"İptal"_s);
            button->click();
        } else if (how == u"Esc"_s) {
            QTest::keyClick(note, Qt::Key_Escape);
        } else {
            note->close();
        }
    });
    poll->start(50);
}

QStringList listed(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

} // namespace

class TestMailing : public QObject
{
    Q_OBJECT

private slots:
    // The page's values in the application's forms (1.250,5).
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    // A new fixed clock for each test. The send test expects the kept copy named from this moment,
    // "20261213-103000".
    void init() { m_clock = std::make_unique<FixedClock>(QDateTime({2026, 12, 13}, {10, 30})); }
    void cleanup() { m_clock.reset(); }

    void sendsTheDeclarationWithoutShowingIt()
    {
        MailDesk desk;
        QVERIFY2(desk.start(), qPrintable(desk.server.error()));
        QCOMPARE(desk.area().subject->toPlainText(), kSubject);
        desk.boxes(false, true);
        // The recipients mix forms: a book name in other case, a bare address, a Cc by name, and a
        // Bcc in "Name <address>" form.
        desk.address(u"ayşe YILMAZ; ops@gumruk.test"_s, u"Bora Kaya"_s,
                     u"Gizli Kişi <gizli@ofis.test>"_s);
        desk.area().mail->click();

        QCOMPARE(desk.f.prompter.texts(), QStringList{kDone});
        QCOMPARE(desk.f.prompter.messages().first().title, u"Mail Atma"_s);
        QCOMPARE(desk.f.prompter.messages().first().icon, Icon::Information);
        QVERIFY(!desk.window());
        const auto received = desk.server.received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().from, u"arsiv@ofis.test"_s);
        // The envelope lists To, then Cc, then Bcc, each book name replaced by its address.
        QCOMPARE(received.first().recipients,
                 (QStringList{u"ayse@musteri.test"_s, u"ops@gumruk.test"_s, u"bora@nakliye.test"_s,
                              u"gizli@ofis.test"_s}));

        const ParsedMail mail = parseMail(received.first().data);
        QVERIFY(mail.valid);
        // Bcc goes only into the envelope. No header holds it, and neither does any byte of the
        // data.
        QVERIFY(!mail.hasBcc);
        QVERIFY(!received.first().data.contains("gizli@ofis.test"));
        QCOMPARE(mail.subject, kSubject);
        QVERIFY2(mail.to.contains(u"Ayşe Yılmaz"_s) && mail.to.contains(u"ops@gumruk.test"_s),
                 qPrintable(mail.to));
        QVERIFY2(mail.cc.contains(u"Bora Kaya"_s), qPrintable(mail.cc));
        QVERIFY2(mail.from.contains(u"Tovarmesk Arşiv"_s), qPrintable(mail.from));
        // The body is built by mailBody from the page's summary. The same body comes from the
        // database row via detailStatement, so the page and the mail command agree.
        QCOMPARE(mail.html, mailBody(desk.f.page().summary()));
        // The mail command builds the same body from the row.
        const auto detail =
            desk.f.db.query(detailStatement(desk.f.db.dialect(), QString::number(kId)));
        QVERIFY(detail);
        QCOMPARE(mail.html, mailBody(pageSummary(*detail)));
        // The party's name reads as typed and cannot open a tag.
        QVERIFY(mail.html.contains(u"Kar &amp; Zarar &lt;Dış&gt; Tic."_s));
        // The body lists the stored path of the second PDF after a line break.
        QVERIFY(mail.html.contains(u"<br>"_s + desk.pdfs.at(1)));
        QVERIFY(mail.html.contains(u"1250,5"_s));
        QCOMPARE(mail.attachments.size(), 2);
        // Attachments are named by their file names only, keeping the Turkish letters, and their
        // bytes are unchanged.
        QCOMPARE(mail.attachments.at(0).fileName, u"2010_000045.pdf"_s);
        QCOMPARE(mail.attachments.at(0).bytes, desk.first);
        QCOMPARE(mail.attachments.at(1).fileName, u"2010_000045_Ek Çığ Ö.pdf"_s);
        QCOMPARE(mail.attachments.at(1).bytes, desk.second);

        // The copy kept is the mail as it went out.
        const QStringList kept = QDir(desk.sentFolder()).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        // The copy's name starts with the fixed clock's time as "yyyyMMdd-hhmmss", then the
        // record's file stem.
        QVERIFY2(kept.first().startsWith(u"20261213-103000 2010_000045"_s),
                 qPrintable(kept.first()));
        QCOMPARE(parseMail(RecordFixture::bytes(desk.sentFolder() + u'/' + kept.first())).html,
                 mail.html);
        // Nothing of the page changed.
        QCOMPARE(desk.f.customs.recordedPaths(kId), desk.pdfs);
    }

    void showsTheMailForTheClerkToFinish()
    {
        MailDesk desk;
        QVERIFY2(desk.start(), qPrintable(desk.server.error()));
        desk.address(u"Cem Öztürk"_s);
        desk.area().mail->click(); // showing only, as the page starts

        // Showing alone asks nothing and sends nothing.
        QVERIFY(desk.f.prompter.shown().isEmpty());
        QVERIFY(desk.server.received().isEmpty());
        FrmMailGonder *window = desk.window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->findChild<QLineEdit *>(u"TxtKime"_s)->text(), u"Cem Öztürk"_s);
        QCOMPARE(window->findChild<QLineEdit *>(u"TxtKonu"_s)->text(), kSubject);
        QCOMPARE(window->findChild<QListWidget *>(u"LstEkler"_s)->count(), 2);
        QVERIFY(window->findChild<QTextBrowser *>(u"TxtIcerik"_s)
                    ->toPlainText()
                    .contains(u"Kar & Zarar <Dış> Tic."_s));
        // The address book's names are offered as a recipient is typed after another.
        QLineEdit *cc = window->findChild<QLineEdit *>(u"TxtBilgi"_s);
        QVERIFY(cc->completer());
        QCOMPARE(cc->completer()->splitPath(u"ops@x.test; ay"_s), QStringList{u"ay"_s});

        // Saved as a mail file any mail program opens.
        const QString eml = desk.f.install.root() + u"/taslak"_s;
        // The prompter answers the next save dialog with this path, and the window adds ".eml".
        desk.f.prompter.saveAsNext(eml);
        window->findChild<QPushButton *>(u"CmdFarkliKaydet"_s)->click();
        const ParsedMail saved = parseMail(RecordFixture::bytes(eml + u".eml"_s));
        QVERIFY(saved.valid);
        QCOMPARE(saved.subject, kSubject);
        QCOMPARE(saved.attachments.size(), 2);
        // The next one starts where that one went.
        desk.f.prompter.cancelNext();
        window->findChild<QPushButton *>(u"CmdFarkliKaydet"_s)->click();
        QCOMPARE(QFileInfo(desk.f.prompter.shown().last().defaultText).absolutePath(),
                 desk.f.install.root());

        // The clerk changes the subject and sends from the window.
        window->findChild<QLineEdit *>(u"TxtKonu"_s)->setText(u"Ekler ektedir"_s);
        window->findChild<QPushButton *>(u"CmdGonder"_s)->click();
        QCOMPARE(desk.f.prompter.texts(), QStringList{kDone});
        // The window closes after the send returns, not at once, hence QTRY.
        QTRY_VERIFY(!desk.window());
        const auto received = desk.server.received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().recipients, QStringList{u"cem@ofis.test"_s});
        QCOMPARE(parseMail(received.first().data).subject, u"Ekler ektedir"_s);
    }

    void showsAndSendsAtOnce()
    {
        MailDesk desk;
        QVERIFY2(desk.start(), qPrintable(desk.server.error()));
        desk.boxes(true, true);
        desk.address(u"bora@nakliye.test"_s);
        desk.area().mail->click();
        QCOMPARE(desk.f.prompter.texts(), QStringList{kDone});
        QCOMPARE(desk.server.received().size(), 1);
        // With both boxes checked the mail is sent at once, and the window shown for it closes.
        QTRY_VERIFY(!desk.window()); // the window of a mail already sent closes
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("send");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("text");
        const QString both = u"Mail Kontrol Alanlarının ikisi birden işaretsiz olamaz !!"_s;
        const QString automatic =
            u"Otomatik Mail Atmak için (Kime & Başlık & Attachement ) Dolu olması lazım !!"_s;
        // No stored PDF is refused first, before boxes, recipients or subject are looked at.
        QTest::newRow("no stored PDF")
            << QStringList() << false << false << QString() << QString()
            << u"Veri Tabanındaki Dosya Yeri ve Adı Listesi boş geçilemez !!"_s;
        // A missing second path is refused even though neither box is checked, so the paths are
        // checked before the boxes.
        QTest::newRow("second of three missing, before the boxes")
            << QStringList{u"0"_s, u"/yok/2010_000045_1.pdf"_s, u"/yok/ucuncu.pdf"_s} << false
            << false << QString() << QString()
            << u"Veri Tabanındaki Dosya Yeri ve Adı Listesindeki /yok/2010_000045_1.pdf isimli "
               u"dosya bulunamadı  !!"_s;
        QTest::newRow("neither box")
            << QStringList{u"0"_s} << false << false << u"a@b.test"_s << kSubject << both;
        // Sending needs To, subject and attachments, whether or not the window is also shown.
        QTest::newRow("sending without To")
            << QStringList{u"0"_s} << true << true << QString() << kSubject << automatic;
        QTest::newRow("sending without subject")
            << QStringList{u"0"_s} << false << true << u"a@b.test"_s << QString() << automatic;
    }
    void refusals()
    {
        QFETCH(QStringList, paths);
        QFETCH(bool, show);
        QFETCH(bool, send);
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, text);
        MailDesk desk;
        QVERIFY(desk.f.ok());
        // "0" stands for the declaration's first PDF.
        QVariantMap slots_;
        // Nine slots are filled: i=0 is "Pdfpath", i=1 is "Pdfpath2", up to i=8 as "Pdfpath9". An
        // empty path stores a null value, so unused slots read as absent.
        for (int i = 0; i < 9; ++i) {
            const QString path = paths.value(i) == u"0"_s ? desk.pdfs.first() : paths.value(i);
            slots_.insert(i == 0 ? u"Pdfpath"_s : u"Pdfpath"_s + QString::number(i + 1),
                          path.isEmpty() ? QVariant() : QVariant(path));
        }
        desk.f.customs.addDeclaration(2, 2010, 46, sqlDate({2010, 3, 16}), 1, slots_);
        // start() is unrolled here because declaration 2 must be opened instead of kId.
        QVERIFY2(desk.server.start(), qPrintable(desk.server.error()));
        QVERIFY(writeMailSettings(desk.f.install.paths(), desk.settings()));
        desk.f.open(2);
        desk.mail =
            std::make_unique<PageMail>(desk.f.page(), desk.f.prompter, desk.f.install.paths());
        desk.boxes(show, send);
        desk.address(to);
        desk.area().subject->setPlainText(subject);
        desk.area().mail->click();

        QCOMPARE(desk.f.prompter.texts(), QStringList{text});
        QCOMPARE(desk.f.prompter.messages().first().title, u"hata"_s);
        QCOMPARE(desk.f.prompter.messages().first().icon, Icon::Critical);
        // A refusal creates no client item and no window.
        QVERIFY(!desk.mail->client().currentItem());
        QVERIFY(!desk.window());
        QVERIFY(desk.server.received().isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text"); // the box's text, or what it must hold
        // The server's reply code becomes the box title, and its reply text becomes the box text.
        QTest::newRow("recipient refused by the server")
            << u"ret@gumruk.test"_s << false << u"550"_s
            << u"550 5.1.1 <ret@gumruk.test>: Recipient address rejected"_s;
        // A closed port gives a failure box whose text is only checked to contain the
        // connection-refused explanation.
        QTest::newRow("server unreachable")
            << u"a@b.test"_s << true << QString()
            << u"): bağlantı reddedildi; bu portta dinleyen bir sunucu yok"_s;
        // A name missing from the book is refused by the page, titled "hata", before any
        // connection.
        QTest::newRow("a name not in the book")
            << u"Ayşe Yılmaz; Deniz"_s << false << u"hata"_s
            << u"\"Deniz\" adres defterinde bulunamadı ve bir e-posta adresi değil !!"_s;
    }
    void failures()
    {
        QFETCH(QString, to);
        QFETCH(bool, closed);
        QFETCH(QString, title);
        QFETCH(QString, text);
        SmtpStandIn::Options options = MailDesk::secured();
        options.refused = {u"ret@gumruk.test"_s};
        MailDesk desk(options);
        QVERIFY2(desk.start(closed ? SmtpStandIn::closedPort() : 0),
                 qPrintable(desk.server.error()));
        desk.boxes(true, true);
        desk.address(to);
        desk.area().mail->click();

        const auto boxes = desk.f.prompter.messages();
        QCOMPARE(boxes.size(), 1);
        // An empty title marks a row where only part of the text is known.
        if (title.isEmpty()) {
            QVERIFY(boxes.first().isFailureBox());
            QVERIFY2(boxes.first().text.contains(text), qPrintable(boxes.first().text));
        } else {
            QCOMPARE(boxes.first().title, title);
            QCOMPARE(boxes.first().text, text);
        }
        QVERIFY(!desk.f.prompter.texts().contains(kDone));
        QVERIFY(desk.server.received().isEmpty());
        // A failed mail keeps no copy in the sent folder.
        QVERIFY(QDir(desk.sentFolder()).isEmpty());
        // A recipient the page could not resolve leaves no window for a mail that cannot go.
        if (title == u"hata"_s)
            QVERIFY(!desk.window());
    }

    void aStoredPathWithATrailingBlankIsAttached()
    {
        MailDesk desk;
        QVERIFY(desk.f.ok());
        desk.f.customs.addDeclaration(2, 2010, 46, sqlDate({2010, 3, 16}), 1,
                                      {{u"Pdfpath"_s, desk.pdfs.at(1) + u' '}});
        QVERIFY2(desk.server.start(), qPrintable(desk.server.error()));
        QVERIFY(writeMailSettings(desk.f.install.paths(), desk.settings()));
        desk.f.open(2);
        desk.mail =
            std::make_unique<PageMail>(desk.f.page(), desk.f.prompter, desk.f.install.paths());
        desk.boxes(false, true);
        desk.address(u"a@b.test"_s);
        desk.area().mail->click();

        QCOMPARE(desk.f.prompter.texts(), QStringList{kDone});
        const ParsedMail mail = parseMail(desk.server.received().value(0).data);
        QCOMPARE(mail.attachments.size(), 1);
        QCOMPARE(mail.attachments.first().bytes, desk.second);
        // The body lists the path as stored.
        QVERIFY(mail.html.contains(u"<br>"_s + desk.pdfs.at(1) + u" <br><br><br>"_s));
    }

    void sendingLeavesThePagePaintedAndHeld_data()
    {
        QTest::addColumn<bool>("fromTheWindow");
        QTest::newRow("Mail at") << false;
        QTest::newRow("the mail window's Gönder") << true;
    }
    void sendingLeavesThePagePaintedAndHeld()
    {
        QFETCH(bool, fromTheWindow);
        SmtpStandIn::Options options;
        // The silent server never answers, so only the 3-second timeout ends the exchange.
        options.silent = true;
        MailDesk desk(options);
        QVERIFY2(desk.start(), qPrintable(desk.server.error()));
        desk.boxes(fromTheWindow, !fromTheWindow);
        desk.address(u"a@b.test"_s);
        if (fromTheWindow) {
            desk.area().mail->click();
            QVERIFY(desk.window());
        }
        // Ticks every 200 ms while the click blocks. Five ticks mean the event loop kept running
        // for about a second of the send, and the second tick tries to close the page in the
        // middle of it.
        int ticks = 0;
        bool closedWhileSending = true;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (++ticks == 2)
                closedWhileSending = desk.f.page().close();
        });
        tick.start(200);
        QElapsedTimer clock;
        clock.start();
        if (fromTheWindow)
            desk.window()->findChild<QPushButton *>(u"CmdGonder"_s)->click();
        else
            desk.area().mail->click();
        tick.stop();

        QVERIFY2(ticks >= 5, "the interface thread waited for the server");
        // The page refuses to close while its mail goes out.
        QVERIFY(!closedWhileSending);
        QVERIFY2(clock.elapsed() < 20000, "the timeout did not end the wait");
        const auto boxes = desk.f.prompter.messages();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().isFailureBox());
        // Once the send has failed, the page closes.
        QVERIFY(desk.f.page().close());
    }

    void addressListFillsTheThreeLists()
    {
        MailDesk desk;
        QVERIFY2(desk.start(), qPrintable(desk.server.error()));
        desk.area().to->setEditText(u"yazilan@ofis.test"_s);
        desk.area().fillAddresses->click();
        const QStringList names{u"Ayşe Yılmaz"_s, u"Bora Kaya"_s, u"Cem Öztürk"_s};
        // One click fills To, Cc and Bcc alike with the book's names in order.
        for (const QComboBox *list : {desk.area().to, desk.area().cc, desk.area().bcc})
            QCOMPARE(listed(list), names);
        desk.area().fillAddresses->click();
        // A second click appends the names again rather than replacing them.
        for (const QComboBox *list : {desk.area().to, desk.area().cc, desk.area().bcc})
            QCOMPARE(listed(list), names + names);
        // The text typed in To stays as it was.
        QCOMPARE(desk.area().to->currentText(), u"yazilan@ofis.test"_s);
        QVERIFY(desk.f.prompter.shown().isEmpty());
    }

    void addressListProblems_data()
    {
        QTest::addColumn<QString>("book"); // "empty", "missing", "fifo", "zero"; "settings ...": of
                                           // the mail settings file
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text"); // %1: the book, %2: the mail settings file
        const QString fifo = u" (düzenli bir dosya değil: adlandırılmış kanal (FIFO))"_s;
        const QString device = u" (düzenli bir dosya değil: aygıt)"_s;
        // A book holding only an empty card is read without failure but gives no names, which is
        // refused as an empty list.
        QTest::newRow("empty") << u"empty"_s << u"hata"_s
                               << u"Adres Listeniniz (Outlook Contact List) Boş !!!"_s;
        QTest::newRow("missing") << u"missing"_s << u"53"_s
                                 << u"Adres defteri dosyası bulunamadı: %1"_s;
        QTest::newRow("a FIFO") << u"fifo"_s << u"75"_s
                                << u"Adres defteri dosyası okunamadı: %1"_s + fifo;
        QTest::newRow("/dev/zero")
            << u"zero"_s << u"75"_s << u"Adres defteri dosyası okunamadı: /dev/zero"_s + device;
        QTest::newRow("mail settings a FIFO")
            << u"settings fifo"_s << u"75"_s << u"Mail ayarları dosyası okunamadı: %2"_s + fifo;
        QTest::newRow("mail settings a link to /dev/zero")
            << u"settings zero"_s << u"75"_s << u"Mail ayarları dosyası okunamadı: %2"_s + device;
    }
    void addressListProblems()
    {
        QFETCH(QString, book);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (!kSpecialFiles && (book.endsWith(u"fifo"_s) || book.endsWith(u"zero"_s)))
            QSKIP("a FIFO or /dev/zero in a folder is a Linux facility");
        MailDesk desk;
        QVERIFY2(desk.start(), qPrintable(desk.server.error()));
        // Removing the book first serves the "missing" row. Every other row rewrites the book or
        // the settings below.
        QFile::remove(desk.bookFile());
        const QString settingsFile = mailSettingsFile(desk.f.install.paths());
        if (book == u"empty"_s) {
            RecordFixture::write(desk.bookFile(), "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n");
        } else if (book == u"zero"_s) {
            MailSettings settings = desk.settings();
            settings.addressBook = u"/dev/zero"_s;
            QVERIFY(writeMailSettings(desk.f.install.paths(), settings));
        } else if (book.endsWith(u"fifo"_s)) {
            // The FIFO replaces either the book or the mail settings file, depending on the row.
            const QString fifo = book == u"fifo"_s ? desk.bookFile() : settingsFile;
            QFile::remove(fifo);
            QVERIFY(makeFifo(fifo));
        } else if (book == u"settings zero"_s) {
            QVERIFY(QFile::remove(settingsFile));
            // The settings file becomes a link to /dev/zero, so the device is reached only through
            // the link.
            QVERIFY(QFile::link(u"/dev/zero"_s, settingsFile));
        }
        // An earlier item shows that a failed fill leaves the lists as they were and adds nothing.
        desk.area().to->addItem(u"Önceki"_s);
        {
            // The watchdog's scope covers only the click, which is where a blocking read would
            // hang.
            const Watchdog watchdog("Adres Lst Doldur", 30);
            desk.area().fillAddresses->click();
        }
        const auto boxes = desk.f.prompter.messages();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, title);
        QCOMPARE(boxes.first().text,
                 QString(text).replace(u"%1"_s, desk.bookFile()).replace(u"%2"_s, settingsFile));
        QCOMPARE(listed(desk.area().to), QStringList{u"Önceki"_s});
        QCOMPARE(desk.area().cc->count(), 0);
    }

    // Books as other programs export them are listed and mailed to as they read there.
    void addressBooksAsOtherProgramsWriteThem_data()
    {
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("address"); // where the first name's mail goes
        QTest::addColumn<QString>("refusal"); // or why it does not

        const QString cards = u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ayşe Yılmaz\r\n"
                              u"EMAIL;TYPE=INTERNET:ayse@musteri.test\r\nEND:VCARD\r\n"
                              u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Şükrü Işık\r\n"
                              u"EMAIL:sukru@nakliye.test\r\nEND:VCARD\r\n"_s;
        // These names are shown for both UTF-16 byte orders alike.
        const QStringList names{u"Ayşe Yılmaz"_s, u"Şükrü Işık"_s};
        QTest::newRow("UTF-16 LE with BOM") << utf16(cards, QStringConverter::Utf16LE) << names
                                            << u"ayse@musteri.test"_s << QString();
        QTest::newRow("UTF-16 BE with BOM") << utf16(cards, QStringConverter::Utf16BE) << names
                                            << u"ayse@musteri.test"_s << QString();
        QTest::newRow("Outlook, Windows-1254 without CHARSET")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:\xD6zt\xFCrk;\xC7i\xF0"
                          "dem\r\n"
                          "FN:\xC7i\xF0"
                          "dem \xD6zt\xFCrk\r\n"
                          "EMAIL;PREF;INTERNET:cigdem.ozturk@firma.test\r\nEND:VCARD\r\n")
            << QStringList{u"Çiğdem Öztürk"_s} << u"cigdem.ozturk@firma.test"_s << QString();
        // Cards without a name are listed under their address, and mail goes to that address.
        QTest::newRow("only cards without a name")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:depo@nakliye.test\r\n"
                          "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:;;;;\r\n"
                          "EMAIL;INTERNET:muhasebe@ofis.test\r\nEND:VCARD\r\n")
            << QStringList{u"depo@nakliye.test"_s, u"muhasebe@ofis.test"_s}
            << u"depo@nakliye.test"_s << QString();
        // The entry is listed by name, but sending to it is refused with the unreadable address
        // quoted.
        QTest::newRow("an address with bytes that are not text")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Kaya Lojistik\r\n"
                          "EMAIL;CHARSET=UTF-8:kaya\xFE@lojistik.test\r\nEND:VCARD\r\n")
            << QStringList{u"Kaya Lojistik"_s} << QString()
            << u"\"Kaya Lojistik\" için adres defterindeki e-posta adresi okunamıyor, geçersiz "
               u"karakterler var: kaya\uFFFD@lojistik.test !!"_s;
    }
    void addressBooksAsOtherProgramsWriteThem()
    {
        QFETCH(QByteArray, book);
        QFETCH(QStringList, names);
        QFETCH(QString, address);
        QFETCH(QString, refusal);
        MailDesk desk;
        // Written before start(), this replaces kBook for the whole test.
        RecordFixture::write(desk.bookFile(), book);
        QVERIFY2(desk.start(), qPrintable(desk.server.error()));
        desk.area().fillAddresses->click();
        QVERIFY(desk.f.prompter.shown().isEmpty());
        QCOMPARE(listed(desk.area().to), names);

        // The clerk picks the first name from the list and sends.
        desk.boxes(false, true);
        // Picking index 0 puts the first listed name into To, as a clerk's choice would.
        desk.area().to->setCurrentIndex(0);
        desk.area().mail->click();
        if (!refusal.isEmpty()) {
            QCOMPARE(desk.f.prompter.texts(), QStringList{refusal});
            QCOMPARE(desk.f.prompter.messages().first().title, u"hata"_s);
            QVERIFY(desk.server.received().isEmpty());
            return;
        }
        QCOMPARE(desk.f.prompter.texts(), QStringList{kDone});
        const auto received = desk.server.received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().recipients, QStringList{address});
        const QString to = parseMail(received.first().data).to;
        // To holds the address and also the listed name, unless the name is itself the address.
        QVERIFY2(to.contains(address) && (names.first() == address || to.contains(names.first())),
                 qPrintable(to));
    }

    void cancelEndsTheMail_data()
    {
        QTest::addColumn<bool>("fromTheWindow");
        QTest::addColumn<QString>("how");
        QTest::newRow("Mail at, İptal") << false << u"İptal"_s;
        QTest::newRow("Mail at, Esc") << false << u"Esc"_s;
        QTest::newRow("the window's Gönder, close button") << true << u"close"_s;
        QTest::newRow("the window's Gönder, Esc") << true << u"Esc"_s;
    }
    // The note's "İptal", Esc and close button end the exchange; the clerk is told the mail did
    // not go, not shown a failure, and may send again.
    void cancelEndsTheMail()
    {
        QFETCH(bool, fromTheWindow);
        QFETCH(QString, how);
        SmtpStandIn::Options options = MailDesk::secured();
        // The server holds at RCPT for 20 seconds while the client waits up to 60, so only the
        // cancel can end the wait within the 10 seconds checked below.
        options.holdAt = u"RCPT"_s;
        options.holdSeconds = 20;
        MailDesk desk(options);
        QVERIFY2(desk.start(), qPrintable(desk.server.error()));
        MailSettings settings = desk.settings();
        settings.server.timeoutSeconds = 60;
        QVERIFY(writeMailSettings(desk.f.install.paths(), settings));
        desk.boxes(fromTheWindow, !fromTheWindow);
        desk.address(u"Ayşe Yılmaz"_s);
        if (fromTheWindow) {
            desk.area().mail->click();
            QVERIFY(desk.window());
        }

        // Armed before the click, because the click blocks until the exchange ends.
        cancelWhenHeld(desk.server, how);
        QElapsedTimer clock;
        clock.start();
        if (fromTheWindow)
            desk.window()->findChild<QPushButton *>(u"CmdGonder"_s)->click();
        else
            desk.area().mail->click();

        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(desk.server.reachedHold());
        const auto boxes = desk.f.prompter.messages();
        QCOMPARE(boxes.size(), 1);
        // A cancel is reported as information, not as a failure box.
        QVERIFY(!boxes.first().isFailureBox());
        QCOMPARE(boxes.first().text, u"Mail gönderilmedi: gönderim iptal edildi."_s);
        QCOMPARE(boxes.first().title, u"Mail Atma"_s);
        QCOMPARE(boxes.first().icon, Icon::Information);
        QVERIFY(desk.server.received().isEmpty());
        QVERIFY(QDir(desk.sentFolder()).isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
        if (fromTheWindow)
            QVERIFY(desk.window() && desk.window()->isVisible()); // to send again
        QVERIFY(desk.f.page().close());
    }

    // Ending the program while a mail goes out asks first: "Hayır" lets it go on, "Evet" ends
    // the program, and the exchange with it.
    void endingWhileAMailGoesOutAsksFirst()
    {
        SmtpStandIn::Options options = MailDesk::secured();
        options.holdAt = u"RCPT"_s;
        options.holdSeconds = 20;
        MailDesk desk(options);
        QVERIFY(desk.f.ok());
        QVERIFY2(desk.server.start(), qPrintable(desk.server.error()));
        MailSettings settings = desk.settings();
        settings.server.timeoutSeconds = 60;
        QVERIFY(writeMailSettings(desk.f.install.paths(), settings));
        // The page opened from a search, as the main window opens it.
        FrmAnamenu &main = desk.f.main();
        main.show();
        // Both archive boxes are checked so the search finds the record whatever its archive
        // state, and Return on its first row opens the record page.
        main.DosyaArastir();
        main.findChild<QCheckBox *>(u"ChkAraArsiv"_s)->setChecked(true);
        main.findChild<QCheckBox *>(u"ChkAraArsivOlmayan"_s)->setChecked(true);
        main.findChild<QLineEdit *>(u"txtGTIP"_s)->setText(u"8471300000"_s);
        QTest::mouseClick(main.findChild<QAbstractButton *>(u"CmdGTIP"_s), Qt::LeftButton);
        auto *results = main.findChild<FrmDosyaArastir *>();
        QVERIFY(results);
        results->grid()->setCurrentIndex(results->grid()->model()->index(0, 0));
        QTest::keyClick(results->grid(), Qt::Key_Return);
        FrmMenuGuncelleme *page = main.recordPage();
        QVERIFY(page);
        const FrmMenuGuncelleme::MailArea &area = page->mailArea();
        area.show->setChecked(false);
        area.send->setChecked(true);
        area.to->setEditText(u"Ayşe Yılmaz"_s);

        QSignalSpy exit(&main, &FrmAnamenu::exitRequested);
        bool keptOpen = false;
        bool ended = false;
        QTimer clerk;
        // Acts once the note is up and the server holds. A "Hayır" answer must leave the main
        // window and the page open. A "Evet" answer lets close() succeed, and the click on the
        // note's button then stops the exchange.
        connect(&clerk, &QTimer::timeout, &clerk, [&] {
            auto *note = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (!note || !desk.server.reachedHold())
                return;
            clerk.stop();
            desk.f.prompter.answerNext(Button::No);
            keptOpen = !main.close() && main.isVisible() && page->isVisible();
            desk.f.prompter.answerNext(Button::Yes);
            ended = main.close();
            // Here the program's end stops the exchange, as "İptal" does.
            note->findChild<QPushButton *>()->click();
        });
        clerk.start(50);
        area.mail->click();

        QVERIFY(keptOpen);
        QVERIFY(ended);
        // Exit is requested once, by the "Evet" close only.
        QCOMPARE(exit.count(), 1);
        const QString question = u"2010/000045 Dosya numaralı kaydın maili gönderiliyor.\r\n\r\n"
                                 u"Yine de programdan çıkmak istiyor musunuz ?"_s;
        // The same question is asked at both close attempts, then the cancel notice follows.
        QCOMPARE(desk.f.prompter.texts(),
                 (QStringList{question, question, u"Mail gönderilmedi: gönderim iptal edildi."_s}));
        QCOMPARE(desk.f.prompter.messages().first().title, u"Çıkış"_s);
        QCOMPARE(desk.f.prompter.messages().first().defaultButton, Button::No);
        QVERIFY(desk.server.received().isEmpty());
    }

    void settingsFileIsPrivateAndReadBack()
    {
        // A separate install receives the file. The desk only supplies setting values, and its
        // server is never started.
        TestInstall install;
        MailDesk desk;
        MailSettings settings = desk.settings(2525);
        settings.server.security = SmtpSecurity::Tls;
        QVERIFY(writeMailSettings(install.paths(), settings));
        const QString file = mailSettingsFile(install.paths());
        QCOMPARE(QFileInfo(file).fileName(), u"mailpdf.fle"_s);
        // The settings file holds the password, so only its owner may read it.
        VERIFY_OWNER_ONLY(file);
        const auto read = readMailSettings(install.paths());
        QVERIFY(read);
        QCOMPARE(read->server.password, kPassword);
        QCOMPARE(read->server.port, 2525);
        QCOMPARE(read->server.security, SmtpSecurity::Tls);
        QCOMPARE(read->senderName, u"Tovarmesk Arşiv"_s);
        QCOMPARE(read->sentFolder, desk.sentFolder());

        // A hand-written file: comments, blanks around "=", a key in capitals.
        RecordFixture::write(file, "# ofis\r\nHost = smtp.ofis.test\r\nport=465\r\n"
                                   "security=tls\r\npassword=gizli\r\n");
        const auto hand = readMailSettings(install.paths());
        QVERIFY(hand);
        QCOMPARE(hand->server.host, u"smtp.ofis.test"_s);
        // A file with no timeout line reads as 30 seconds.
        QCOMPARE(hand->server.timeoutSeconds, 30);
        // Reading succeeds without a sender address. missingForSending reports what sending still
        // lacks.
        QCOMPARE(missingForSending(*hand),
                 u"Mail ayarlarında gönderen adresi eksik; önce \"Mail Ayarları\" ile "
                 u"tamamlayın !!"_s);

        // An unknown key fails the read. The message names its line but must not quote the value,
        // which here is a password.
        RecordFixture::write(file, "host=x\r\npasword=gizli\r\n");
        const auto typo = readMailSettings(install.paths());
        QVERIFY(!typo);
        QVERIFY2(typo.failure().description.contains(u"2. satırı"_s) &&
                     !typo.failure().description.contains(u"gizli"_s),
                 qPrintable(typo.failure().description));
    }

    // The host is a server's name or address: what would bend the URL it goes into, or a port
    // that would silently win over the port line, is refused by its line.
    void hostIsAServerName_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("why"); // empty: taken
        const QString portApart =
            u"SMTP sunucusu \"sunucu:port\" biçiminde yazılmaz; port ayrıca yazılır"_s;
        const QString bracket =
            u"SMTP sunucusu köşeli parantez içinde yalnız bir IPv6 adresi olabilir"_s;
        // Builds the refusal for a character a server name may not hold.
        const auto character = [](const QString &c) {
            return u"SMTP sunucusu yalnız sunucunun adı ya da IP adresi olmalı; adında \""_s + c +
                   u"\" olamaz"_s;
        };
        QTest::newRow("name") << u"smtp.ofis.com.tr"_s << QString();
        QTest::newRow("IPv4") << u"10.0.0.5"_s << QString();
        // A bare IPv6 address is taken even though it holds colons, so "host:port" is told apart
        // by its form, not by a colon alone.
        QTest::newRow("IPv6") << u"2001:db8::25"_s << QString();
        QTest::newRow("IPv6 in brackets") << u"[::1]"_s << QString();
        QTest::newRow("host:port") << u"smtp.ofis.com.tr:587"_s << portApart;
        QTest::newRow("IPv4:port") << u"10.0.0.5:25"_s << portApart;
        QTest::newRow("[IPv6]:port") << u"[2001:db8::25]:465"_s << portApart;
        QTest::newRow("brackets round a name") << u"[smtp]"_s << bracket;
        QTest::newRow("URL") << u"smtp://smtp.ofis.com.tr"_s << character(u"/"_s);
        QTest::newRow("path") << u"smtp.ofis.com.tr/gonder"_s << character(u"/"_s);
        QTest::newRow("query") << u"smtp.ofis.com.tr?x=1"_s << character(u"?"_s);
        QTest::newRow("fragment") << u"smtp.ofis.com.tr#1"_s << character(u"#"_s);
        QTest::newRow("user@") << u"arsiv@smtp.ofis.com.tr"_s << character(u"@"_s);
        QTest::newRow("blank inside")
            << u"smtp ofis"_s << u"SMTP sunucusunun adında boşluk olamaz"_s;
    }
    void hostIsAServerName()
    {
        QFETCH(QString, host);
        QFETCH(QString, why);
        TestInstall install;
        const QString file = mailSettingsFile(install.paths());
        RecordFixture::write(file, "# ofis\r\nhost = " + host.toUtf8() + "\r\nport=25\r\n");
        const auto read = readMailSettings(install.paths());
        if (why.isEmpty()) {
            QVERIFY2(read, qPrintable(read ? QString() : read.failure().description));
            QCOMPARE(read->server.host, host);
            return;
        }
        QVERIFY(!read);
        QCOMPARE(read.failure().description, file + u" dosyasının 2. satırı okunamadı: "_s + why);
        QCOMPARE(read.failure().number, FailureCode::TypeMismatch);
    }

    void settingsDialogWritesWhatIsTyped()
    {
        MailDesk desk;
        QVERIFY2(desk.start(), qPrintable(desk.server.error()));
        bool seen = false;
        // Runs once the settings click has opened the modal dialog and its loop is spinning.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<MailSettingsDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            auto *password = dialog->findChild<QLineEdit *>(u"TxtSifre"_s);
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            QCOMPARE(password->text(), kPassword);
            auto *host = dialog->findChild<QLineEdit *>(u"TxtSunucu"_s);
            const QString server = host->text();
            host->setText(u"smtp.ofis.test:587"_s);
            // Each refused accept keeps the dialog open and shows one box. The three boxes are
            // checked in order after the dialog closes.
            dialog->accept(); // refused: stays open
            QVERIFY(dialog->isVisible());
            host->setText(server);
            auto *charset = dialog->findChild<QComboBox *>(u"CmbAdresDefteriKodSayfasi"_s);
            // With no charset saved, the dialog offers windows-1254.
            QCOMPARE(charset->currentText(), u"windows-1254"_s);
            charset->setEditText(u"klingon-8"_s);
            dialog->accept();
            QVERIFY(dialog->isVisible());
            charset->setEditText(u"ISO-8859-9"_s);
            dialog->findChild<QLineEdit *>(u"TxtGonderenAdresi"_s)->setText(u"yanlis"_s);
            dialog->accept(); // refused: stays open
            QVERIFY(dialog->isVisible());
            // A sender in "Name <address>" form is accepted, but only the address is stored.
            dialog->findChild<QLineEdit *>(u"TxtGonderenAdresi"_s)
                ->setText(u"Gümrük Servisi <servis@ofis.test>"_s);
            dialog->findChild<QSpinBox *>(u"TxtPort"_s)->setValue(2587);
            dialog->accept();
        });
        desk.area().settings->click();
        QVERIFY(seen);
        QCOMPARE(desk.f.prompter.texts(),
                 (QStringList{u"SMTP sunucusu \"sunucu:port\" biçiminde yazılmaz; port ayrıca "
                              u"yazılır !!"_s,
                              u"Adres defterinin kod sayfası \"klingon-8\" tanınmıyor; örneğin "
                              u"windows-1254 yazın !!"_s,
                              u"Gönderen adresi geçerli bir e-posta adresi değil !!"_s}));
        const auto read = readMailSettings(desk.f.install.paths());
        QVERIFY(read);
        QCOMPARE(read->addressBookCharset, u"ISO-8859-9"_s);
        QCOMPARE(read->server.host, desk.server.host());
        QCOMPARE(read->senderAddress, u"servis@ofis.test"_s);
        QCOMPARE(read->server.port, 2587);
        // The untouched password field is written back unchanged, blanks included.
        QCOMPARE(read->server.password, kPassword);
    }

private:
    // Set in init() and reset in cleanup(), so each test starts with its own fixed time.
    std::unique_ptr<FixedClock> m_clock;
};

// A full QApplication, unlike the address-book tests, because these tests click widgets.
QTEST_MAIN(TestMailing)
#include "tst_mailing.moc"
