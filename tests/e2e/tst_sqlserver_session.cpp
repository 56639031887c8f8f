// A working session against a scripted SQL Server through QODBC and FreeTDS: the main list, the
// record page's reads and writes, and a connection that drops in the middle.

#include "common/countline.h"
#include "demo/demodata.h"
#include "record/frmmenuguncelleme.h"
#include "sqlserverapp.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;
using namespace e2e;

namespace {

// The update fills PdfPath only while it is NULL or empty, so a slot another user has filled in
// the meantime is reported as 0 rows affected.
const QString kStoreUpdate = u"update DOSYALAR set PdfPath = @P1 WHERE DOSYAID = @P2 AND "
                             u"(PdfPath IS NULL OR PdfPath = '')"_s;
// The slot read back after every store.
const QString kReadBack = u"SELECT PdfPath FROM DOSYALAR WHERE DOSYAID = @P1"_s;
// Which declarations record a file of the chosen PDF's name: the name bound once per slot.
const QString kAnyRecording =
    u"SELECT DOSYAID, DOSYAYIL, DOSYANO, Pdfpath, .* FROM DOSYALAR WHERE Pdfpath LIKE @P1 "
    u"ESCAPE '!' OR Pdfpath2 LIKE @P2 ESCAPE '!' OR .* OR Pdfpath9 LIKE @P9 ESCAPE '!'"_s;
// The nine slots, read again before a store or a removal acts.
const QString kSlots = u"SELECT Pdfpath, Pdfpath2, Pdfpath3, Pdfpath4, Pdfpath5, Pdfpath6, "
                       u"Pdfpath7, Pdfpath8, Pdfpath9 FROM DOSYALAR WHERE DOSYAID = @P1"_s;

// The nine slot columns, named by attachmentColumn(1) to attachmentColumn(9) in the order kSlots
// selects them.
QList<TdsColumn> slotColumns()
{
    QList<TdsColumn> columns;
    for (int slot = 1; slot <= 9; ++slot)
        columns.append({attachmentColumn(slot), u"nvarchar(255)"_s});
    return columns;
}

// The columns of the kAnyRecording answer with no rows: no declaration records the chosen file
// yet.
TdsReply noDeclaration()
{
    return TdsReply::rows(QList<TdsColumn>{{u"DOSYAID"_s, u"int"_s},
                                           {u"DOSYAYIL"_s, u"int"_s},
                                           {u"DOSYANO"_s, u"int"_s}} +
                              slotColumns(),
                          {});
}

// A single row whose slot n holds paths[n-1] when given and null otherwise. For example, {first,
// second} fills two slots and leaves seven null.
TdsReply slotsReply(const QStringList &paths = {})
{
    QVariantList row;
    for (int slot = 1; slot <= 9; ++slot)
        row.append(slot <= paths.size() ? QVariant(paths.at(slot - 1)) : QVariant());
    return TdsReply::rows(slotColumns(), {row});
}
// The start of the failure box for declaration 2010/000045. Each failing store case checks what
// follows this text.
const QString kNotStored =
    u"2010/000045 Dosya numaralı kaydın Kaydetme sırasında hata olustu,kaydedilemedi.."_s;

// A statement as FreeTDS hands it to the server: ? rewritten to @P1, @P2, ...
QString onTheWire(const QString &sql)
{
    // For example, "a = ? AND b = ?" becomes "a = @P1 AND b = @P2".
    QString wire;
    int marker = 0;
    for (const QChar c : sql)
        wire += c == u'?' ? u"@P"_s + QString::number(++marker) : QString(c);
    return wire;
}

// Text must match exactly, so a statement whose spacing differs is not counted.
QList<TdsEvent> rpcsOf(const TdsStandIn &server, const QString &sql)
{
    QList<TdsEvent> out;
    for (const TdsEvent &event : ofKind(server.received(), u"rpc"_s)) {
        if (event.sql == sql)
            out.append(event);
    }
    return out;
}

// Declarations `from` to `to` (counting down when `to` is smaller), one list row each.
QList<QVariantList> listRows(int from, int to)
{
    QList<QVariantList> rows;
    // For listRows(3, 1) the step is -1 and the loop stops at 0, giving ids 3, 2, 1. For
    // listRows(1, 1500) it gives 1 to 1500.
    const int step = to >= from ? 1 : -1;
    for (int id = from; id != to + step; id += step)
        rows.append(listRow(id, id));
    return rows;
}

// The first cell of each row is the id, the text that grid column 0 shows.
QStringList idTexts(const QList<QVariantList> &rows)
{
    QStringList out;
    for (const QVariantList &row : rows)
        out.append(row.first().toString());
    return out;
}

// Enough rows that a list of them outlasts its first screen.
constexpr int kLongList = 1500;

QByteArray bytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so comparing it with real scan bytes fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList files(const QString &folder)
{
    // Hidden and system entries are listed too, so no stray file slips past an emptiness check.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The application started on one list row (declaration 11), an archive root with the letters
// that only the Turkish code page has, and an inbox of scans.
struct Session : SqlServerApp
{
    // Both folders sit under the install root and are set by startQuietly(), so they are empty
    // until then.
    QString archive;
    QString inbox;

    // Besides a quiet start, the grid must show exactly one row, since openRecord() double-clicks
    // row 0.
    bool startWithOneRow() { return startQuietly() && grid()->rowCount() == 1; }
    // Started without a box, whatever the list holds.
    bool startQuietly()
    {
        // The probes are scripted before start(). The folder names carry İ, ğ and ı, which only
        // the Turkish code page holds, and the archive location is written only once start() has
        // succeeded.
        scriptProbes(server);
        archive = install.root() + u"/Arşiv İğdır Şubesi"_s;
        inbox = install.root() + u"/Gelen Taramalar"_s;
        if (!QDir().mkpath(archive) || !QDir().mkpath(inbox) || !start())
            return false;
        install.writeArchiveLocation(archive);
        return prompter.shown().isEmpty();
    }
    QString countText() const { return window->findChild<QLabel *>(u"LblCount"_s)->text(); }
    // The first column of every row, in the grid's order.
    QStringList ids() const
    {
        QStringList out;
        for (int row = 0; row < grid()->rowCount(); ++row)
            out.append(cell(row, 0));
        return out;
    }
    // Spelled as the program records it.
    QString monthFolder() const
    {
        // The program keeps native separators and a trailing separator, so a file name can be
        // added directly, as in monthFolder() + "2010_000045.pdf".
        return QDir::toNativeSeparators(archive + u"/2010/2010_03/"_s);
    }

    FrmMenuGuncelleme *openRecord()
    {
        // Row 0 is double-clicked, and the page the window then holds is returned; it is null if
        // none opened.
        window->fg1_DblClick(0);
        return window->recordPage();
    }
    template <typename T> T *pageChild(const QString &name) const
    {
        return window->recordPage()->findChild<T *>(name);
    }
    QString pageText(const QString &name) const
    {
        // When there is no line edit of that name, the plain text edit of that name is read.
        if (const auto *edit = pageChild<QLineEdit>(name))
            return edit->text();
        return pageChild<QPlainTextEdit>(name)->toPlainText();
    }
    QStringList listed() const
    {
        QStringList items;
        // The entries of LstPath, one per stored path of the open declaration.
        const auto *list = pageChild<QListWidget>(u"LstPath"_s);
        for (int row = 0; row < list->count(); ++row)
            items.append(list->item(row)->text());
        return items;
    }
    void click(const QString &button) { pageChild<QPushButton>(button)->click(); }
    QString scan(const QString &name)
    {
        // The scan is written into the inbox, and the run stops at once when it cannot be written.
        const QString path = inbox + u'/' + name;
        if (!writeSamplePdf(path, {u"GÜMRÜK BEYANNAMESİ"_s, name}))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    void choose(const QString &path)
    {
        // The prompter answers the next file dialog with this path, and CmdDosyaSec raises that
        // dialog.
        prompter.chooseNext(path);
        click(u"CmdDosyaSec"_s);
    }
};

} // namespace

class TestSqlServerSession : public QObject
{
    Q_OBJECT

private slots:
    void listStatementForFilterChoices_data();
    void listStatementForFilterChoices();
    void gridShowsTypedRows();
    void listErrorShowsTheFirstRecord_data();
    void listErrorShowsTheFirstRecord();

    void recordPageReadsTheDoubleClickedDeclaration();
    void storeRecordsTheArchivedPdf();
    void unrecordedStoreKeepsTheSource_data();
    void unrecordedStoreKeepsTheSource();
    void uncountedButWrittenStoreSucceeds();
    void storeReadBackOtherThanSentIsUndone();
    void removalClearsTheLastSlot();

    void eachStatementIsOneRoundTrip();

    void longListShowsItsFirstScreenWhileTheRestArrives();
    void otherStatementsWhileTheListFills();
    void linkLostWhileTheListFillsKeepsWhatArrived();

    void lostConnectionLeavesTheWindowUsable_data();
    void lostConnectionLeavesTheWindowUsable();
};
// Each row sets the year window, the archive box, the sort key and the direction, and expects the
// text after kListHead and the number of values bound.
void TestSqlServerSession::listStatementForFilterChoices_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("archived");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<int>("parameters");
    const QString where = u" WHERE dbo.DOSYALAR.DOSYAYIL=@P1"_s;
    // Leaving out archived declarations adds "Pdfpath is null". The 30-day window compares
    // DATEDIFF against getdate() with nothing bound beyond the year.
    QTest::newRow("30 days, not archived, file number, descending")
        << u"Son 30 gün"_s << false << u"Dosya No"_s << u"Büyükten Küçüğe"_s
        << where + u" and DATEDIFF(day, dbo.DOSYALAR.EVRAKTARIHI, getdate()) < 30 "
                   u" and  Pdfpath is null  ORDER BY dbo.DOSYALAR.DOSYANO  DESC"_s
        << 1;
    QTest::newRow("60 days, archived, sender, ascending")
        << u"Son 60 gün"_s << true << u"Gönderen / İhracatçı"_s << u"Küçükten Büyüğe"_s
        << where + u" and DATEDIFF(day, dbo.DOSYALAR.EVRAKTARIHI, getdate()) < 60 "
                   u" ORDER BY ADRES.ADI ASC"_s
        << 1;
    // The whole year binds the working year a second time, as @P2, against the first four
    // characters of the yyyymmdd date.
    QTest::newRow("whole year binds the year twice")
        << u"Tüm yıl"_s << false << u"Alıcı"_s << u"Büyükten Küçüğe"_s
        << where + u" and substring(convert(varchar(8),dbo.DOSYALAR.EVRAKTARIHI,112),1,4)= @P2"
                   u" and  Pdfpath is null  ORDER BY ADRES_1.ADI DESC"_s
        << 2;
    QTest::newRow("whole year, archived, registration date")
        << u"Tüm yıl"_s << true << u"Tescil Tarihi"_s << u"Küçükten Büyüğe"_s
        << where + u" and substring(convert(varchar(8),dbo.DOSYALAR.EVRAKTARIHI,112),1,4)= @P2"
                   u" ORDER BY dbo.DOSYALAR.TESCILTARIHI ASC"_s
        << 2;
}

void TestSqlServerSession::listStatementForFilterChoices()
{
    QFETCH(QString, window);
    QFETCH(bool, archived);
    QFETCH(QString, key);
    QFETCH(QString, direction);
    QFETCH(QString, tail);
    QFETCH(int, parameters);
    SqlServerApp app;
    // Unlike Session, a plain SqlServerApp does not script its probes, so the test does it.
    scriptProbes(app.server);
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    QVERIFY(app.start());

    // Each change sends the list again, so the last rpc holds all four choices together.
    app.combo(u"CmbCalismaYili"_s)->setCurrentText(u"2010"_s);
    app.combo(u"CmbSorguAraligi"_s)->setCurrentText(window);
    app.combo(u"CmbSiralama1"_s)->setCurrentText(key);
    app.combo(u"CmbSiralama2"_s)->setCurrentText(direction);
    if (archived)
        app.list()->archiveCheck()->click();
    QVERIFY(app.prompter.shown().isEmpty());

    const QList<TdsEvent> rpcs = ofKind(app.server.received(), u"rpc"_s);
    QVERIFY(!rpcs.isEmpty());
    const TdsEvent &last = rpcs.last();
    // Text and values in one request: no handle that would have to be unprepared.
    QCOMPARE(last.proc, u"sp_executesql"_s);
    QCOMPARE(last.sql, kListHead + tail);
    QCOMPARE(last.params.size(), parameters);
    // Every bound parameter, @P1 and any @P2, is varchar "2010".
    for (int i = 0; i < parameters; ++i) {
        QCOMPARE(last.params[i].name, u"@P"_s + QString::number(i + 1));
        QCOMPARE(last.params[i].type, u"varchar"_s);
        QCOMPARE(last.params[i].value, QVariant(u"2010"_s));
    }
    // No statement went unanswered, so the list sent nothing beyond what was scripted.
    QVERIFY(app.server.unscripted().isEmpty());
}

void TestSqlServerSession::gridShowsTypedRows()
{
    SqlServerApp app;
    scriptProbes(app.server);
    // Row 13 has a null sender, a null document date, spaces around its registration number and a
    // package count of 1250.
    QVariantList odd = listRow(13, 47);
    odd[2] = QVariant(); // no sender
    odd[6] = QVariant(); // no document date
    odd[8] = u"  10340100EX000777 "_s;
    odd[10] = 1250;
    QVariantList registered = listRow(12, 46, u"Tescil Edildi"_s);
    // A registration date with a time of day is shown as the date alone, 18.03.2010.
    registered[7] = QDateTime(QDate(2010, 3, 18), QTime(14, 30));
    app.server.replyMatching(
        kAnyList,
        TdsReply::rows(listColumns(), {listRow(11, 45, u"Tescil Edilmemiş"_s), registered, odd}));
    QVERIFY(app.start());
    QVERIFY(app.prompter.shown().isEmpty());

    QStringList headers;
    for (int column = 0; column < app.grid()->columnCount(); ++column)
        headers.append(app.grid()->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(headers, (QStringList{u"ID"_s, u"Dosya No"_s, u"Gönderen / İhracatçı"_s, u"Alıcı"_s,
                                   u"B.Tür"_s, u"Rej.Kodu"_s, u"Evrak Tarih"_s, u"Tesc.Tarih"_s,
                                   u"Tescil No"_s, u"Tesc.Durumu"_s, u"Kap.Ad."_s}));
    const QString march15 = u"15.03.2010"_s;
    const QList<QStringList> expected{
        {u"11"_s, u"45"_s, u"Anadolu Tekstil Sanayi ve Ticaret A.Ş."_s,
         u"Öztürk Gıda İthalat Ltd. Şti."_s, u"IM"_s, u"4000"_s, march15, u""_s,
         u"10340100IM000123"_s, u"Tescil Edilmemiş"_s, u"12"_s},
        {u"12"_s, u"46"_s, u"Anadolu Tekstil Sanayi ve Ticaret A.Ş."_s,
         u"Öztürk Gıda İthalat Ltd. Şti."_s, u"IM"_s, u"4000"_s, march15, u"18.03.2010"_s,
         u"10340100IM000123"_s, u"Tescil Edildi"_s, u"12"_s},
        {u"13"_s, u"47"_s, u""_s, u"Öztürk Gıda İthalat Ltd. Şti."_s, u"IM"_s, u"4000"_s, u""_s,
         u""_s, u"10340100EX000777"_s, u""_s, u"1250"_s}};
    // Null cells show as empty text, and the padded registration number is shown trimmed.
    QCOMPARE(app.grid()->rowCount(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        QStringList cells;
        for (int column = 0; column < app.grid()->columnCount(); ++column)
            cells.append(app.cell(row, column));
        QCOMPARE(cells, expected[row]);
    }
    QCOMPARE(app.window->findChild<QLabel *>(u"LblCount"_s)->text(), u"3 Kayıt bulundu !!!"_s);
}

// Each row gives the errors that answer the list statement.
void TestSqlServerSession::listErrorShowsTheFirstRecord_data()
{
    QTest::addColumn<QList<TdsError>>("errors");
    const TdsError missing{207, u"Invalid column name 'Pdfpath'."_s};
    QTest::newRow("207 alone") << QList<TdsError>{missing};
    // What the server gives for a prepared statement naming a missing column.
    QTest::newRow("207 then 8180")
        << QList<TdsError>{missing, {8180, u"Statement(s) could not be prepared."_s}};
}

void TestSqlServerSession::listErrorShowsTheFirstRecord()
{
    QFETCH(QList<TdsError>, errors);
    SqlServerApp app;
    scriptProbes(app.server);
    app.server.replyMatching(kAnyList, TdsReply::errors(errors));
    QVERIFY(app.start());

    // Exactly one box, built from the first error even when 8180 follows it.
    QCOMPARE(app.prompter.shown().size(), 1);
    const auto &box = app.prompter.shown().first();
    QVERIFY(box.isFailureBox());
    QCOMPARE(box.text, u"Invalid column name 'Pdfpath'."_s);
    QCOMPARE(box.title, u"207"_s);
    QCOMPARE(app.grid()->rowCount(), 0);
    // After the failed list the loading marker reads "*".
    QCOMPARE(app.window->YuklemeIsareti(), u"*"_s);
}

void TestSqlServerSession::recordPageReadsTheDoubleClickedDeclaration()
{
    // A stored path near the column's 255 characters, longer than that in UTF-8.
    const QString stored = u"/srv/Arşiv01"_s +
                           QString(u"/Gümrük Müşavirliği İşlemleri Şubesi"_s).repeated(6) +
                           u"/2010_000045.pdf"_s;
    Session app;
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    // The detail statement is matched exactly, and its reply carries the long stored path as slot
    // 1.
    app.server.reply(kDetail, detailReply({stored}));
    QVERIFY(app.startWithOneRow());
    QVERIFY(app.openRecord());
    QVERIFY(app.prompter.shown().isEmpty());

    // The detail is read once, with the id bound as varchar "11".
    const QList<TdsEvent> detail = rpcsOf(app.server, kDetail);
    QCOMPARE(detail.size(), 1);
    QCOMPARE(detail[0].params.size(), 1);
    QCOMPARE(detail[0].params[0].type, u"varchar"_s);
    QCOMPARE(detail[0].params[0].value, QVariant(u"11"_s));

    QCOMPARE(app.pageText(u"txtID"_s), u"11"_s);
    QCOMPARE(app.pageText(u"TxtDosyaNo"_s) + u'/' + app.pageText(u"TxtDosyaNo2"_s),
             u"2010/000045"_s);
    QCOMPARE(app.pageText(u"txtGUMRUKADI"_s), u"İzmir Gümrük Müdürlüğü"_s);
    QCOMPARE(app.pageText(u"txtBEYANNAME_TARIHI"_s), u"15.03.2010"_s);
    // The decimal separator follows the current locale, so the expected text is built with it.
    QCOMPARE(app.pageText(u"txtBRUTAGIRLIK"_s), u"1250"_s + QLocale().decimalPoint() + u'5');
    const auto *items = app.pageChild<QListWidget>(u"LstKAPESYATANIMI"_s);
    QCOMPARE(items->count(), 2);
    QCOMPARE(items->item(1)->text(), u"Örme kumaş, boyanmış; çözgü örgülü"_s);
    QCOMPARE(app.listed(), QStringList{stored});
    // With slot 1 taken, the suggested next name ends in "_2.pdf" in the month folder.
    QCOMPARE(app.pageText(u"txtKaydedilecekDokumanYer"_s),
             app.monthFolder() + u"2010_000045_2.pdf"_s);
}

void TestSqlServerSession::storeRecordsTheArchivedPdf()
{
    Session app;
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    // Opening the record reads a detail with no path. The read after the store gets the target,
    // which is what the page then lists.
    app.server.reply(kDetail, detailReply(), 1);
    const QString target = QDir::toNativeSeparators(
        app.install.root() + u"/Arşiv İğdır Şubesi/2010/2010_03/2010_000045.pdf"_s);
    app.server.reply(kDetail, detailReply({target}));
    // A successful store then runs: the lookup finds nothing, the slots read empty, the update
    // affects one row, and the read-back returns the path sent.
    app.server.replyMatching(kAnyRecording, noDeclaration());
    app.server.reply(kSlots, slotsReply());
    app.server.reply(kStoreUpdate, TdsReply::affected(1));
    app.server.reply(kReadBack, TdsReply::rows({{u"PdfPath"_s, u"nvarchar(255)"_s}}, {{target}}));
    QVERIFY(app.startWithOneRow());
    QVERIFY(app.openRecord());
    // The scan's name has Turkish letters, to check that they survive the lookup parameters.
    const QString source = app.scan(u"Beyanname Şubat ığüşöç.pdf"_s);
    const QByteArray scanned = bytes(source);
    app.choose(source);
    app.click(u"cmdkaydetTasi"_s);

    const QList<TdsEvent> updates = rpcsOf(app.server, kStoreUpdate);
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates[0].params.size(), 2);
    // The archive path reaches the server intact through the Turkish code page.
    QCOMPARE(updates[0].params[0].type, u"varchar"_s);
    QCOMPARE(updates[0].params[0].value, QVariant(target));
    QCOMPARE(updates[0].params[1].value, QVariant(u"11"_s));
    // The chosen scan is looked up in every slot of every declaration first, its name bound.
    QList<TdsEvent> lookups;
    for (const TdsEvent &event : ofKind(app.server.received(), u"rpc"_s)) {
        if (event.sql.startsWith(u"SELECT DOSYAID, DOSYAYIL, DOSYANO, Pdfpath"_s))
            lookups.append(event);
    }
    QCOMPARE(lookups.size(), 1);
    QCOMPARE(lookups[0].params.size(), 9);
    // Each of the nine parameters is "%" followed by the name, so a match is found whatever folder
    // precedes it.
    for (const TdsParam &param : lookups[0].params)
        QCOMPARE(param.value, QVariant(u"%Beyanname Şubat ığüşöç.pdf"_s));

    QCOMPARE(app.prompter.texts(),
             QStringList{u"2010/000045 Dosya numaralı kaydın Kaydetme işlemi yapıldı.."_s});
    // The archive copy holds the scan's exact bytes, and the scan has gone from the inbox.
    QCOMPARE(bytes(target), scanned);
    QVERIFY(!QFile::exists(source));
    QCOMPARE(app.listed(), QStringList{target});
    // After the store the next suggested name moves on to "_2.pdf".
    QCOMPARE(app.pageText(u"txtKaydedilecekDokumanYer"_s),
             app.monthFolder() + u"2010_000045_2.pdf"_s);
    QVERIFY(app.server.unscripted().isEmpty());
}

void TestSqlServerSession::unrecordedStoreKeepsTheSource_data()
{
    QTest::addColumn<TdsReply>("reply");
    // What the slot holds when read back; invalid: the link drops again, the slot is unreadable.
    QTest::addColumn<QVariant>("slot");
    QTest::addColumn<bool>("copyKept");
    QTest::addColumn<QString>("said"); // what the box says after the failure's own text
    QTest::newRow("server error")
        << TdsReply::error(229,
                           u"The UPDATE permission was denied on the object 'DOSYALAR', "
                           u"database 'DoraxDB', schema 'dbo'."_s,
                           5, 14)
        << QVariant(QMetaType::fromType<QString>()) << false << QString();
    QTest::newRow("slot filled meanwhile")
        << TdsReply::affected(0) << QVariant(u"/srv/Arşiv/2010/2010_03/2010_000045.pdf"_s) << false
        << u"\r\nKaydın bu alanında şu an ( /srv/Arşiv/2010/2010_03/2010_000045.pdf ) yazılı; "
           u"sayfayı yeniden açıp kontrol ediniz !!!"_s;
    // The slot is read back on a new connection: the update did not go in.
    QTest::newRow("connection dropped, slot empty")
        << TdsReply::close() << QVariant(QMetaType::fromType<QString>()) << false << QString();
    // The update may have gone in before the drop: the copy stays where the row may point.
    QTest::newRow("connection dropped, slot unreadable")
        << TdsReply::close() << QVariant() << true
        << u"   isimli arşiv kopyası, kaydın durumu okunamadığı için yerinde bırakıldı !!!"_s;
}

void TestSqlServerSession::unrecordedStoreKeepsTheSource()
{
    QFETCH(TdsReply, reply);
    QFETCH(QVariant, slot);
    QFETCH(bool, copyKept);
    QFETCH(QString, said);
    Session app;
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    app.server.reply(kDetail, detailReply());
    app.server.replyMatching(kAnyRecording, noDeclaration());
    app.server.reply(kSlots, slotsReply());
    app.server.reply(kStoreUpdate, reply);
    // A valid slot value is returned by the read-back. An invalid one closes the connection
    // instead, so the slot cannot be read.
    app.server.reply(kReadBack, slot.isValid() ? TdsReply::rows({{u"PdfPath"_s,
                                                                   u"nvarchar(255)"_s}},
                                                                 {{slot}})
                                               : TdsReply::close());
    QVERIFY(app.startWithOneRow());
    QVERIFY(app.openRecord());
    const QString source = app.scan(u"Beyanname Şubat.pdf"_s);
    const QByteArray scanned = bytes(source);
    app.choose(source);
    app.click(u"cmdkaydetTasi"_s);

    // In every row the update is sent once and the slot is read back once, by id.
    QCOMPARE(rpcsOf(app.server, kStoreUpdate).size(), 1);
    const QList<TdsEvent> reads = rpcsOf(app.server, kReadBack);
    QCOMPARE(reads.size(), 1);
    if (!reads.isEmpty())
        QCOMPARE(reads[0].params[0].value, QVariant(u"11"_s));
    const auto boxes = app.prompter.messages();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.startsWith(kNotStored), qPrintable(boxes[0].text));
    QCOMPARE(boxes[0].title, u"Kaydetme Bölümü"_s);
    // Whatever the failure, the scan stays in the inbox, unchanged and alone.
    QCOMPARE(bytes(source), scanned);
    QCOMPARE(files(app.inbox), QStringList{u"Beyanname Şubat.pdf"_s});
    const QString copy = app.monthFolder() + u"2010_000045.pdf"_s;
    // The archive copy stays only when the slot could not be read. The box then names the copy
    // after a line break, before the row's text.
    if (copyKept) {
        QCOMPARE(files(app.monthFolder()), QStringList{u"2010_000045.pdf"_s});
        QCOMPARE(bytes(copy), scanned);
        QCOMPARE(boxes[0].text, kNotStored + u"\r\n"_s + copy + said);
    } else {
        QCOMPARE(files(app.monthFolder()), QStringList());
        QCOMPARE(boxes[0].text, kNotStored + said);
    }
    // No path is listed, since no store was confirmed.
    QVERIFY(app.listed().isEmpty());
    QVERIFY(app.server.unscripted().isEmpty());
}

// A trigger on the table can leave the driver with no row count although the row was written:
// the slot read back decides, and the store completes.
void TestSqlServerSession::uncountedButWrittenStoreSucceeds()
{
    Session app;
    const QString target = QDir::toNativeSeparators(
        app.install.root() + u"/Arşiv İğdır Şubesi/2010/2010_03/2010_000045.pdf"_s);
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    app.server.reply(kDetail, detailReply(), 1);
    app.server.reply(kDetail, detailReply({target}));
    app.server.replyMatching(kAnyRecording, noDeclaration());
    app.server.reply(kSlots, slotsReply());
    // The driver reports 0 rows, yet the read-back holds the target, and that decides success.
    app.server.reply(kStoreUpdate, TdsReply::affected(0));
    app.server.reply(kReadBack, TdsReply::rows({{u"PdfPath"_s, u"nvarchar(255)"_s}}, {{target}}));
    QVERIFY(app.startWithOneRow());
    QVERIFY(app.openRecord());
    const QString source = app.scan(u"Beyanname Şubat.pdf"_s);
    const QByteArray scanned = bytes(source);
    app.choose(source);
    app.click(u"cmdkaydetTasi"_s);

    // The single read-back is all that is asked before success is reported.
    QCOMPARE(rpcsOf(app.server, kReadBack).size(), 1);
    QCOMPARE(app.prompter.texts(),
             QStringList{u"2010/000045 Dosya numaralı kaydın Kaydetme işlemi yapıldı.."_s});
    QCOMPARE(bytes(target), scanned);
    QVERIFY(!QFile::exists(source));
    QCOMPARE(app.listed(), QStringList{target});
    QVERIFY(app.server.unscripted().isEmpty());
}

// A path the server's code page cannot hold comes back with "?" in place of a letter: the row
// would point at nothing, so the slot is emptied again, the copy removed and the scan kept.
void TestSqlServerSession::storeReadBackOtherThanSentIsUndone()
{
    Session app;
    const QString target = QDir::toNativeSeparators(
        app.install.root() + u"/Arşiv İğdır Şubesi/2010/2010_03/2010_000045.pdf"_s);
    // Every İ in the path comes back as "?", so the text read back differs from the text sent.
    const QString asStored = QString(target).replace(u'İ', u'?');
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    app.server.reply(kDetail, detailReply());
    app.server.replyMatching(kAnyRecording, noDeclaration());
    app.server.reply(kSlots, slotsReply());
    app.server.reply(kStoreUpdate, TdsReply::affected(1));
    // Read back after the update, then after the undo.
    app.server.reply(kReadBack, TdsReply::rows({{u"PdfPath"_s, u"nvarchar(255)"_s}}, {{asStored}}),
                     1);
    // After the undo the slot reads back empty.
    app.server.reply(kReadBack, TdsReply::rows({{u"PdfPath"_s, u"nvarchar(255)"_s}},
                                               {{QVariant(QMetaType::fromType<QString>())}}));
    // The undo binds the id and the text read back, so it clears the slot only while the slot
    // still holds that text.
    const QString undo =
        u"update DOSYALAR set PdfPath = NULL WHERE DOSYAID = @P1 AND PdfPath = @P2"_s;
    app.server.reply(undo, TdsReply::affected(1));
    QVERIFY(app.startWithOneRow());
    QVERIFY(app.openRecord());
    const QString source = app.scan(u"Beyanname Şubat.pdf"_s);
    const QByteArray scanned = bytes(source);
    app.choose(source);
    app.click(u"cmdkaydetTasi"_s);

    const QList<TdsEvent> undone = rpcsOf(app.server, undo);
    QCOMPARE(undone.size(), 1);
    QCOMPARE(undone[0].params[0].value, QVariant(u"11"_s));
    // The undo uses the text as stored, not the path sent.
    QCOMPARE(undone[0].params[1].value, QVariant(asStored));
    QCOMPARE(app.prompter.texts(),
             QStringList{kNotStored + u"\r\nKayda yazılan yol geri okunduğunda farklı çıktı ( "_s +
                         asStored + u" ); kayıt geri alındı."_s});
    // The archive copy is removed, and the scan is kept unchanged.
    QCOMPARE(files(app.monthFolder()), QStringList());
    QCOMPARE(bytes(source), scanned);
    QVERIFY(app.server.unscripted().isEmpty());
}

void TestSqlServerSession::removalClearsTheLastSlot()
{
    Session app;
    const QString first =
        app.install.root() + u"/Arşiv İğdır Şubesi/2010/2010_03/2010_000045.pdf"_s;
    const QString second =
        app.install.root() + u"/Arşiv İğdır Şubesi/2010/2010_03/2010_000045_2.pdf"_s;
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    // Opening reads both paths. The read after the removal has slot 2 empty.
    app.server.reply(kDetail, detailReply({first, second}), 1);
    app.server.reply(kDetail, detailReply({first, u""_s}));
    app.server.reply(kSlots, slotsReply({first, second}));
    // The removal writes '' into PdfPath2, not NULL. The ".*" covers the rest of its WHERE clause.
    app.server.replyMatching(u"update DOSYALAR set PdfPath2  = '' WHERE DOSYAID = @P1.*"_s,
                             TdsReply::affected(1));
    QVERIFY(app.startWithOneRow());
    // Both files must exist on disk so that removal can be checked to delete only the second.
    QVERIFY(QDir().mkpath(QFileInfo(first).path()));
    for (const QString &path : {first, second})
        QVERIFY(writeSamplePdf(path, {u"GÜMRÜK BEYANNAMESİ"_s}));
    QVERIFY(app.openRecord());
    QCOMPARE(app.listed(), (QStringList{first, second}));

    Statement sent;
    // The observer keeps the last update the program issued, with its ? markers and values, so it
    // can be matched to what reached the server.
    app.db.setObserver([&sent](const QString &sql, const QVariantList &values) {
        if (sql.startsWith(u"update"_s))
            sent = {sql, values};
    });
    auto *stored = app.pageChild<QListWidget>(u"LstPath"_s);
    // Row 1 is the second path, which is why PdfPath2 is the column cleared.
    stored->setCurrentRow(1);
    app.prompter.answerNext(Button::Yes);
    app.click(u"Cmdsil"_s);

    QVERIFY2(sent.sql.startsWith(u"update DOSYALAR set PdfPath2  = '' WHERE DOSYAID = ?"_s),
             qPrintable(sent.sql));
    QCOMPARE(sent.values.value(0), QVariant(u"11"_s));
    // onTheWire turns the program's ? text into the @Pn text the server received.
    const QList<TdsEvent> updates = rpcsOf(app.server, onTheWire(sent.sql));
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates[0].params.size(), sent.values.size());
    // Every value reaches the server as varchar, with the value the program bound.
    for (int i = 0; i < sent.values.size(); ++i) {
        QCOMPARE(updates[0].params[i].type, u"varchar"_s);
        QCOMPARE(updates[0].params[i].value, sent.values[i]);
    }

    // Only the file of the removed slot is deleted; the first stays both on disk and in the list.
    QCOMPARE(app.prompter.texts().last(), u"Silme işlemi yapıldı.."_s);
    QVERIFY(!QFile::exists(second));
    QVERIFY(QFile::exists(first));
    QCOMPARE(app.listed(), QStringList{first});
    QVERIFY(app.server.unscripted().isEmpty());
}

void TestSqlServerSession::eachStatementIsOneRoundTrip()
{
    Session app;
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    app.server.reply(kDetail, detailReply());
    QVERIFY(app.startWithOneRow());
    // Pre-login, login, the nine column probes, the list: the session's settings came with the
    // login, and nothing else was asked.
    QCOMPARE(app.server.roundTrips(), 12);
    // One login, whose odbc_settings flag shows that the settings came with it.
    const QList<TdsEvent> logins = ofKind(app.server.received(), u"login"_s);
    QCOMPARE(logins.size(), 1);
    QVERIFY(logins[0].raw.value(u"odbc_settings"_s).toBool());

    // Counts the round trips one action causes, as the difference before and after.
    const auto roundTripsOf = [&app](const std::function<void()> &action) {
        const int before = app.server.roundTrips();
        action();
        return app.server.roundTrips() - before;
    };
    // A refresh, opening the record, and a refresh after closing it each cost a single round trip.
    QCOMPARE(roundTripsOf([&] { app.list()->refresh(); }), 1);
    QCOMPARE(roundTripsOf([&] { QVERIFY(app.openRecord()); }), 1);
    QCOMPARE(app.pageText(u"txtID"_s), u"11"_s);
    app.window->recordPage()->close();
    QCOMPARE(roundTripsOf([&] { app.list()->refresh(); }), 1);

    QStringList requests;
    // Request kinds, or the procedure name where there is one, leaving out "sent" events.
    // removeDuplicates keeps first occurrences in order, so the list shows the order in which each
    // kind first appeared.
    for (const TdsEvent &event : app.server.received(true)) {
        if (event.kind != u"sent")
            requests.append(event.proc.isEmpty() ? event.kind : event.proc);
    }
    requests.removeDuplicates();
    QCOMPARE(requests, (QStringList{u"prelogin"_s, u"login"_s, u"batch"_s, u"sp_executesql"_s}));
    QVERIFY(app.server.unscripted().isEmpty());
}

void TestSqlServerSession::longListShowsItsFirstScreenWhileTheRestArrives()
{
    Session app;
    // Ids 1 to 1500 in ascending order.
    const QList<QVariantList> rows = listRows(1, kLongList);
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), rows));
    // A branch office's link: each answer waits, then comes at a few Mbit/s.
    app.server.setLink(20, 4000);
    QVERIFY(app.startQuietly());

    // The first screen is in the grid while the statement's later rows are still on the link.
    const int first = app.grid()->rowCount();
    // Some but not all rows are shown, the count line reports filling, and the rows shown are the
    // first ones in order.
    QVERIFY2(first > 0 && first < kLongList, qPrintable(QString::number(first)));
    QVERIFY(app.list()->isFilling());
    QCOMPARE(app.countText(), fillingCountLine(first));
    QCOMPARE(app.ids(), idTexts(rows).mid(0, first));
    // Pre-login, login, the nine column probes and the list: the list is one statement.
    QCOMPARE(app.server.roundTrips(), 12);

    // The rest of the rows may take up to 30 seconds on the slowed link.
    QTRY_VERIFY_WITH_TIMEOUT(!app.list()->isFilling(), 30000);
    QCOMPARE(app.ids(), idTexts(rows));
    QCOMPARE(app.cell(kLongList - 1, 2), u"Anadolu Tekstil Sanayi ve Ticaret A.Ş."_s);
    QCOMPARE(app.countText(), u"1500 Kayıt bulundu !!!"_s);
    // The count stays at 12, since the later rows came in the same statement's answer.
    QCOMPARE(app.server.roundTrips(), 12);
    QVERIFY(app.prompter.shown().isEmpty());
    QVERIFY(app.server.unscripted().isEmpty());
}

void TestSqlServerSession::otherStatementsWhileTheListFills()
{
    Session app;
    const QList<QVariantList> ascending = listRows(1, kLongList);
    const QList<QVariantList> descending = listRows(kLongList, 1);
    const QList<QVariantList> shortList = listRows(9001, 9003);
    // List replies in order: ascending for start-up, descending for the first refresh, ascending
    // for the refresh that is superseded, and three rows for the last one.
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), ascending), 1);
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), descending), 1);
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), ascending), 1);
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), shortList));
    // The detail reply for declaration 1, the row that openRecord() double-clicks.
    app.server.reply(kDetail, TdsReply::rows(detailColumns(), detailRows({}, 1, 1)));
    // The slowed link keeps the list filling while the record page is read.
    app.server.setLink(5, 8000);
    QVERIFY(app.startQuietly());
    QVERIFY(app.list()->isFilling());

    // The record page reads its declaration while the list's rows are still arriving; the list
    // gets every row all the same.
    FrmMenuGuncelleme *page = app.openRecord();
    // The page shows declaration 1 even though the list had not finished.
    QVERIFY(page);
    QCOMPARE(app.pageText(u"txtID"_s), u"1"_s);
    QCOMPARE(app.pageText(u"TxtDosyaNo"_s) + u'/' + app.pageText(u"TxtDosyaNo2"_s),
             u"2010/000001"_s);
    page->close();
    QTRY_VERIFY_WITH_TIMEOUT(!app.list()->isFilling(), 30000);
    QCOMPARE(app.ids(), idTexts(ascending));
    QCOMPARE(app.countText(), u"1500 Kayıt bulundu !!!"_s);

    // A refill keeps the selected declaration selected, though its row arrives after the first
    // screen.
    app.list()->grid()->selectRow(699);
    app.list()->refresh();
    QVERIFY(app.list()->isFilling());
    QTRY_VERIFY_WITH_TIMEOUT(!app.list()->isFilling(), 30000);
    QCOMPARE(app.ids(), idTexts(descending));
    const QModelIndexList selected = app.list()->grid()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), kLongList - 700);
    QCOMPARE(app.cell(selected.first().row(), 0), u"700"_s);

    // A refill while the last one is still filling: none of the earlier rows reach the new list.
    app.list()->refresh();
    // The second refresh is issued before the first one finishes filling.
    QVERIFY(app.list()->isFilling());
    app.list()->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!app.list()->isFilling(), 30000);
    // Letting events run gives any late rows of the abandoned fill a chance to arrive before the
    // check.
    for (int spin = 0; spin < 10; ++spin)
        QCoreApplication::processEvents();
    // Only the three rows of the last list are shown.
    QCOMPARE(app.ids(), idTexts(shortList));
    QCOMPARE(app.countText(), u"3 Kayıt bulundu !!!"_s);
    QVERIFY(app.prompter.shown().isEmpty());
    QVERIFY(app.server.unscripted().isEmpty());
    // All of this ran over one connection, with no login again.
    QCOMPARE(ofKind(app.server.received(), u"login"_s).size(), 1);
}

void TestSqlServerSession::linkLostWhileTheListFillsKeepsWhatArrived()
{
    Session app;
    const QList<QVariantList> rows = listRows(1, kLongList);
    // About a third of the answer arrives, well past the first screen.
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), rows).cutAfter(120000), 1);
    // After the cut, the next list statement gets two rows.
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), listRows(1, 2)));
    QVERIFY(app.startQuietly());
    const int first = app.grid()->rowCount();
    QVERIFY(app.list()->isFilling());

    QTRY_VERIFY_WITH_TIMEOUT(!app.list()->isFilling(), 30000);
    QCOMPARE(app.prompter.shown().size(), 1);
    const auto lost = app.prompter.shown().first();
    QVERIFY(lost.isFailureBox());
    QCOMPARE(lost.text, u"Unexpected EOF from the server"_s);
    // More than the first screen but not all rows are kept, in order, and the count line says the
    // list is incomplete.
    const int kept = app.grid()->rowCount();
    QVERIFY2(kept > first && kept < kLongList, qPrintable(QString::number(kept)));
    QCOMPARE(app.ids(), idTexts(rows).mid(0, kept));
    QCOMPARE(app.countText(), incompleteCountLine(kept));

    // The next refill logs in again and is served, without a box.
    app.list()->refresh();
    // The refill succeeds without adding a box, and it needs a second login.
    QCOMPARE(app.prompter.shown().size(), 1);
    QCOMPARE(app.ids(), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(app.countText(), u"2 Kayıt bulundu !!!"_s);
    QCOMPARE(ofKind(app.server.received(), u"login"_s).size(), 2);
}

void TestSqlServerSession::lostConnectionLeavesTheWindowUsable_data()
{
    QTest::addColumn<TdsReply>("drop");
    QTest::addColumn<QString>("told");
    QTest::newRow("before the answer") << TdsReply::close() << u"Unexpected EOF from the server"_s;
    // The first row has arrived, the rest never does.
    QTest::newRow("in the middle of the rows")
        << TdsReply::rows(listColumns(), {listRow(11, 45), listRow(12, 46), listRow(13, 47)})
               .cutAfter(900)
        << u"Unexpected EOF from the server"_s;
}

void TestSqlServerSession::lostConnectionLeavesTheWindowUsable()
{
    QFETCH(TdsReply, drop);
    QFETCH(QString, told);
    Session app;
    // List replies in order: one row at start-up, the drop for the sort change, then two rows for
    // the next command.
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}), 1);
    app.server.replyMatching(kAnyList, drop, 1);
    app.server.replyMatching(kAnyList,
                             TdsReply::rows(listColumns(), {listRow(11, 45), listRow(12, 46)}));
    app.server.reply(kDetail, detailReply());
    QVERIFY(app.startWithOneRow());
    // This scan checks that no command below moves or archives anything.
    const QString kept = app.scan(u"Bekleyen Tarama.pdf"_s);
    // The whole sequence, including the two failures with the server gone, must finish within five
    // seconds.
    QElapsedTimer timer;
    timer.start();

    app.combo(u"CmbSiralama2"_s)->setCurrentText(u"Küçükten Büyüğe"_s);
    QCOMPARE(app.prompter.shown().size(), 1);
    const auto lost = app.prompter.shown().first();
    QVERIFY(lost.isFailureBox());
    QCOMPARE(lost.text, told);
    // Both kinds of drop report 20017 as the title.
    QCOMPARE(lost.title, u"20017"_s);
    // Nothing of the cut answer is shown.
    QCOMPARE(app.grid()->rowCount(), 1);
    QCOMPARE(app.cell(0, 0), u"11"_s);
    QCOMPARE(app.window->findChild<QLabel *>(u"LblCount"_s)->text(), u"1 Kayıt bulundu !!!"_s);

    // The next command logs in again and is served, without a box.
    app.list()->archiveCheck()->click();
    // The archive box's list logs in again and shows both rows, with still only one box.
    QCOMPARE(app.prompter.shown().size(), 1);
    QCOMPARE(app.grid()->rowCount(), 2);
    QCOMPARE(ofKind(app.server.received(), u"login"_s).size(), 2);
    FrmMenuGuncelleme *page = app.openRecord();
    QVERIFY(page);
    QCOMPARE(app.prompter.shown().size(), 1);
    QCOMPARE(app.pageText(u"txtID"_s), u"11"_s);
    page->close();

    // With the server gone, each command says so in one box, and the window stays as it was.
    app.server.stop();
    // With the server gone, the sort change raises its own box with the unreachable code, and the
    // grid keeps its two rows.
    app.combo(u"CmbSiralama2"_s)->setCurrentText(u"Büyükten Küçüğe"_s);
    QCOMPARE(app.prompter.shown().size(), 2);
    const auto gone = app.prompter.shown().last();
    QVERIFY(gone.isFailureBox());
    QCOMPARE(gone.title, QString::number(FailureCode::ServerUnreachable));
    QVERIFY2(gone.text.startsWith(u"Sunucu ile bağlantı koptu ve yeniden kurulamadı"_s),
             qPrintable(gone.text));
    QCOMPARE(app.grid()->rowCount(), 2);
    // The record page still opens, but empty, after a third box.
    page = app.openRecord();
    QVERIFY(page);
    QCOMPARE(app.prompter.shown().size(), 3);
    QCOMPARE(app.prompter.shown().last().title, QString::number(FailureCode::ServerUnreachable));
    QVERIFY(app.pageText(u"txtID"_s).isEmpty());
    page->close();
    QVERIFY(app.window->isEnabled());
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));

    // The scan is still in the inbox, and the archive folder is empty.
    QVERIFY(QFile::exists(kept));
    QCOMPARE(files(app.archive), QStringList());
}

QTEST_MAIN(TestSqlServerSession)
#include "tst_sqlserver_session.moc"
