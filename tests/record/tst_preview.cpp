/*
 * Tests the PDF preview widget on its own and as the panel of the record page. initTestCase writes
 * every fixture once into a shared temporary directory: good PDFs of 2, 3 and 200 pages, a
 * truncated copy, a text file, an empty file, a password-protected PDF, a folder and a sparse
 * oversized file. Tests reach these files by name through path(). Widget tests build a Shown,
 * which sizes and shows the preview so that layout, visibility and scroll bars are real. They
 * drive it through its slots and buttons. The record-page tests go through RecordFixture instead,
 * and init clears the remembered preview setting before each test.
 */
#include "db/customsschema.h"
#include "platform/fileops.h"
#include "platform/usersettings.h"
#include "record/pdfpages.h"
#include "record/pdfpreview.h"
#include "recordfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A4 pages, each naming its number.
bool writePdf(const QString &path, int pages)
{
    // At 72 dpi one painter unit is one point, so the text sits one inch in from the page's
    // top-left corner.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter;
    // begin fails when the writer cannot open its output; the caller then gets false and no pages
    // are drawn.
    if (!painter.begin(&writer))
        return false;
    for (int page = 1; page <= pages; ++page) {
        // newPage is called only between pages, because calling it before drawing the first would
        // leave a blank first page and shift every page's text by one.
        if (page > 1)
            writer.newPage();
        // The page number goes into the text so that each page's content differs.
        painter.drawText(72, 72, u"GÜMRÜK BEYANNAMESİ  sayfa "_s + QString::number(page));
    }
    // end() finishes and flushes the document, and its result is returned, so a failure at that
    // point also reports false.
    return painter.end();
}

// RC4: the key schedule permutes a 256-byte state using the key bytes in turn, then each output
// byte is a data byte XORed with the next keystream byte, so the same call both encrypts and
// decrypts. The key must not be empty, since its size is the modulus below.
QByteArray rc4(const QByteArray &key, const QByteArray &data)
{
    unsigned char state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    // Masking with 255 keeps j inside the state. A 5-byte key is reused every 5 entries through i
    // % key.size().
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + static_cast<unsigned char>(key.at(i % key.size()))) & 255;
        std::swap(state[i], state[j]);
    }
    // Leaving the bytes uninitialized is fine because the loop writes every byte once.
    QByteArray out(data.size(), Qt::Uninitialized);
    // The state keeps being permuted as bytes are produced, so no two data bytes are XORed at the
    // same point of the schedule.
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 255;
        j = (j + state[i]) & 255;
        std::swap(state[i], state[j]);
        out[n] = static_cast<char>(data.at(n) ^ state[(state[i] + state[j]) & 255]);
    }
    return out;
}

// A one-page PDF that opens only with a password: the standard security handler at revision 2
// (40-bit RC4). Its page has no content, so only the handler's entries need working out.
QByteArray protectedPdf()
{
    const QByteArray pad =
        QByteArray::fromHex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");
    // Each password is padded to 32 bytes by appending pad and cutting the result. For "gizli",
    // which is 5 bytes, that keeps 5 + 27 bytes.
    const QByteArray user = (QByteArray("gizli") + pad).left(32);
    const QByteArray owner = (QByteArray("sahip") + pad).left(32);
    // For the /O entry, the padded owner password's MD5 is cut to the 5-byte (40-bit) key of
    // revision 2, and that key encrypts the padded user password.
    const QByteArray ownerEntry =
        rc4(QCryptographicHash::hash(owner, QCryptographicHash::Md5).left(5), user);
    const QByteArray permissions = QByteArray::fromHex("FCFFFFFF"); // -4, little-endian
    const QByteArray id = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    // The parts are hashed in this order, and the permission bytes must match the /P -4 written
    // below. A reader derives the same key from the password it is given, or fails to.
    const QByteArray key =
        QCryptographicHash::hash(user + ownerEntry + permissions + id, QCryptographicHash::Md5)
            .left(5);
    // The /U entry is the pad encrypted with the file key. A reader checks a password by
    // recomputing this entry from it.
    const QByteArray userEntry = rc4(key, pad);

    // Objects are numbered from 1 in list order, so the 1 0 R to 4 0 R references here and in the
    // trailer depend on this order.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + ownerEntry.toHex() + "> /U <" + userEntry.toHex() +
            "> /P -4 >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    // Each offset is taken before the object is appended, because the cross-reference table must
    // point where "n 0 obj" begins. The first object starts at 9, the length of "%PDF-1.4\n".
    for (qsizetype n = 0; n < objects.size(); ++n) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(n + 1) + " 0 obj\n" + objects.at(n) + "\nendobj\n";
    }
    // startxref below must hold the offset of the "xref" keyword itself, so it is taken before the
    // table is written.
    const qsizetype xref = pdf.size();
    // The table starts at object 0, the free-list head, so 4 objects give 5 entries. Each entry
    // line is 20 bytes, including the space before the newline.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // /Encrypt names object 4 as the handler. /ID repeats the same bytes that went into the key,
    // so a reader hashes the same first ID entry.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R /Encrypt 4 0 R /ID [<" + id.toHex() + "> <" + id.toHex() +
           ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, as does a failed open. Empty bytes succeed, because write
    // returns 0, which equals the size.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Whether this process has the file open.
bool heldOpen(const QString &path)
{
#ifdef Q_OS_WIN
    // A file held open anywhere cannot be opened without sharing it.
    const HANDLE handle = CreateFileW(win32Path(path).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Any other failure, such as a missing file, reports false rather than held.
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    // The probe's own handle is closed at once, so that later probes and removals do not see it as
    // holding the file.
    CloseHandle(handle);
    return false;
#else
    // Each entry in /proc/self/fd links to what its descriptor refers to. Comparing against the
    // canonical path matches even when the path given goes through links or relative parts.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(u"/proc/self/fd"_s);
    for (const QFileInfo &entry : descriptors.entryInfoList(QDir::AllEntries | QDir::System)) {
        if (entry.symLinkTarget() == target)
            return true;
    }
    return false;
#endif
}

// The pages the view has drawn since the spy began.
QSet<int> drawnPages(const QSignalSpy &spy)
{
    // Each pageRendered emission adds its first argument, the page index. The set drops repeats,
    // so a page drawn twice counts once.
    QSet<int> pages;
    for (const QList<QVariant> &signal : spy)
        pages.insert(signal.at(0).toInt());
    return pages;
}

// The preview as a panel beside the record page has it: narrower than a page at its natural
// size, on screen.
struct Shown
{
    Shown()
    {
        preview.resize(420, 560);
        // The preview is shown so that isVisible checks, viewport sizes and scroll-bar ranges
        // reflect a real layout.
        preview.show();
    }
    // The helpers use findChild's result unchecked, so each name they look up must exist as a
    // child with that type.
    template <typename T> T *child(const QString &name) { return preview.findChild<T *>(name); }
    QString pageLabel() { return child<QLabel>(u"previewPage"_s)->text(); }
    bool enabled(const QString &name) { return child<QToolButton>(name)->isEnabled(); }
    PdfPages *view() { return child<PdfPages>(u"previewPages"_s); }
    // The pages' width beyond the view's, in pixels.
    int overflow() { return view()->horizontalScrollBar()->maximum(); }

    PdfPreview preview;
};

// The note for a preview given no file. It is also expected after the page lets go of a scan it
// stored or a file it removed.
const QString kNothingShown = u"Önizlenecek dosya seçilmedi."_s;
// Settings key for whether the record page's preview is out; init removes it before each test.
const QString kPreviewKey = u"FrmMenuGuncelleme/preview"_s;

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private:
    // One directory serves all tests and is removed with the test object. Tests must leave its
    // shared files as they are, which is why the file to be removed is a copy.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writePdf(path(u"three.pdf"_s), 3));
        QVERIFY(writePdf(path(u"two.pdf"_s), 2));
        QVERIFY(writePdf(path(u"large.pdf"_s), 200));
        QFile three(path(u"three.pdf"_s));
        QVERIFY(three.open(QIODevice::ReadOnly));
        const QByteArray bytes = three.readAll();
        // Half of three.pdf keeps the header but loses the end of the file, where the
        // cross-reference table and trailer are.
        QVERIFY(writeBytes(path(u"truncated.pdf"_s), bytes.left(bytes.size() / 2)));
        QVERIFY(writeBytes(path(u"notes.pdf"_s), "Beyanname notları: 2010/000045\n"));
        // {} writes zero bytes, which writeBytes accepts.
        QVERIFY(writeBytes(path(u"empty.pdf"_s), {}));
        QVERIFY(writeBytes(path(u"protected.pdf"_s), protectedPdf()));
        // The folder exists under a PDF name, so "cannot be opened" is checked apart from "not
        // found".
        QVERIFY(QDir(m_dir.path()).mkdir(u"folder.pdf"_s));
        // Sparse: as large as it says, without taking the space.
        QFile huge(path(u"huge.pdf"_s));
        // Only the header is written. resize then makes the file one byte over the preview's
        // limit.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write("%PDF-1.4\n") > 0);
        QVERIFY(huge.resize(PdfPreview::kLargestFile + 1));
    }

    // The record page remembers whether its preview was out: each test starts with it away.
    void init() { userSettings()->remove(kPreviewKey); }

    void turningPages_data()
    {
        // Number of zoomOut calls made before the pages are turned.
        QTest::addColumn<int>("zoomOuts");
        QTest::newRow("fitted to width") << 0;
        // Small pages: several are in sight at once, and the last ones cannot reach the top.
        QTest::newRow("zoomed out") << 5;
    }
    void turningPages()
    {
        QFETCH(int, zoomOuts);
        Shown shown;
        PdfPreview &preview = shown.preview;
        preview.showFile(path(u"three.pdf"_s));
        // Zooming comes after showFile, so the page turns below run with pages at the zoomed size.
        for (int step = 0; step < zoomOuts; ++step)
            preview.zoomOut();

        QCOMPARE(preview.pageCount(), 3);
        QCOMPARE(preview.note(), QString());
        // Pages count from 0 in the API and from 1 in the label.
        QCOMPARE(preview.currentPage(), 0);
        QCOMPARE(shown.pageLabel(), u"Sayfa 1 / 3"_s);
        QVERIFY(!shown.enabled(u"previewPrevious"_s));
        // Going back from the first page is ignored rather than wrapped.
        preview.previousPage();
        QCOMPARE(preview.currentPage(), 0);

        // Both the button and the slot are used for each direction, so both paths must move the
        // page and update the label.
        QTest::mouseClick(shown.child<QToolButton>(u"previewNext"_s), Qt::LeftButton);
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(shown.pageLabel(), u"Sayfa 2 / 3"_s);
        QVERIFY(shown.enabled(u"previewPrevious"_s));
        preview.nextPage();
        QCOMPARE(preview.currentPage(), 2);
        QCOMPARE(shown.pageLabel(), u"Sayfa 3 / 3"_s);
        QVERIFY(!shown.enabled(u"previewNext"_s));
        // Past the last page the index stays at 2.
        preview.nextPage();
        QCOMPARE(preview.currentPage(), 2);

        QTest::mouseClick(shown.child<QToolButton>(u"previewPrevious"_s), Qt::LeftButton);
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(shown.pageLabel(), u"Sayfa 2 / 3"_s);
        preview.previousPage();
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(!shown.enabled(u"previewPrevious"_s));

        // Another file starts at its first page.
        preview.nextPage();
        // The preview was on page 1 just before, so index 0 and scroll position 0 must come from
        // showFile itself.
        preview.showFile(path(u"two.pdf"_s));
        QCOMPARE(preview.currentPage(), 0);
        QCOMPARE(shown.pageLabel(), u"Sayfa 1 / 2"_s);
        QCOMPARE(shown.view()->verticalScrollBar()->value(), 0);
    }

    void filesThatCannotBeShown_data()
    {
        // An empty name means no file at all; note is the text expected in place of the pages.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::newRow("none") << QString() << kNothingShown;
        QTest::newRow("missing") << u"yok.pdf"_s << u"Önizleme yok: dosya bulunamadı"_s;
        QTest::newRow("a folder") << u"folder.pdf"_s << u"Önizleme yok: dosya açılamadı"_s;
        // Damaged, non-PDF and empty files share one note.
        const QString damaged = u"Önizleme yok: dosya bozuk ya da PDF değil"_s;
        QTest::newRow("truncated") << u"truncated.pdf"_s << damaged;
        QTest::newRow("not a PDF") << u"notes.pdf"_s << damaged;
        QTest::newRow("empty") << u"empty.pdf"_s << damaged;
        QTest::newRow("password") << u"protected.pdf"_s << u"Önizleme yok: PDF parola korumalı"_s;
        QTest::newRow("too large")
            << u"huge.pdf"_s << u"Önizleme yok: dosya önizleme için çok büyük"_s;
    }
    // The note takes the place of the pages of the file shown before.
    void filesThatCannotBeShown()
    {
        QFETCH(QString, name);
        QFETCH(QString, note);
        Shown shown;
        PdfPreview &preview = shown.preview;
        // Starting from a shown file on its second page checks that a failed load also drops the
        // old document and page index.
        preview.showFile(path(u"three.pdf"_s));
        preview.nextPage();
        // An empty name becomes a null QString, not the directory path, so the "none" row passes
        // no file.
        const QString file = name.isEmpty() ? QString() : path(name);

        preview.showFile(file);
        // file() keeps the requested path even when nothing can be shown from it.
        QCOMPARE(preview.file(), file);
        QCOMPARE(preview.note(), note);
        QCOMPARE(preview.pageCount(), 0);
        QCOMPARE(preview.currentPage(), -1);
        QVERIFY(!shown.view()->hasDocument());
        QVERIFY(shown.child<QLabel>(u"previewNote"_s)->isVisible());
        QVERIFY(!shown.view()->isVisible());
        QCOMPARE(shown.pageLabel(), QString());
        for (const QString &button : {u"previewNext"_s, u"previewZoomIn"_s, u"previewFitWidth"_s})
            QVERIFY2(!shown.enabled(button), qPrintable(button));
        // Turning and zooming with no document must leave the index at -1.
        preview.nextPage();
        preview.zoomIn();
        QCOMPARE(preview.currentPage(), -1);

        // A good file shows again.
        preview.showFile(path(u"two.pdf"_s));
        QCOMPARE(preview.pageCount(), 2);
        QCOMPARE(preview.note(), QString());
        QVERIFY(shown.view()->isVisible());
    }

    // A long scan opens with its page count, drawing only the pages in sight; the others are
    // drawn as they come into it.
    void longScanDrawsOnlyWhatIsInSight()
    {
        Shown shown;
        // The spy is connected before showFile, so no draw of the first pages is missed.
        QSignalSpy drawn(shown.view(), &PdfPages::pageRendered);
        shown.preview.showFile(path(u"large.pdf"_s));
        QCOMPARE(shown.preview.pageCount(), 200);
        QCOMPARE(shown.pageLabel(), u"Sayfa 1 / 200"_s);

        // The first draw may come after showFile returns, hence the retrying check.
        QTRY_VERIFY(drawnPages(drawn).contains(0));
        // The pause gives any further draws time to happen before counting. With page 0 in a
        // 560-pixel-high view, at most 3 of the 200 pages may have been drawn.
        QTest::qWait(100);
        QVERIFY2(drawnPages(drawn).size() <= 3, qPrintable(QString::number(drawn.size())));

        // Turning one page at a time to index 199, the 200th page, whose draw may again come
        // later.
        while (shown.preview.currentPage() < 199)
            shown.preview.nextPage();
        QCOMPARE(shown.pageLabel(), u"Sayfa 200 / 200"_s);
        QTRY_VERIFY(drawnPages(drawn).contains(199));
    }

    // The file is read into memory and let go: it can be moved or removed while it is shown.
    void theFileIsNotHeldOpen()
    {
        const QString scan = path(u"scan.pdf"_s);
        // A copy is used because this test removes it, and the shared three.pdf must stay for the
        // other tests.
        QVERIFY(QFile::copy(path(u"three.pdf"_s), scan));
        {
            // The QFile closes at the end of the block. This first shows that the probe detects an
            // open file before its false results below are relied on.
            QFile file(scan);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(heldOpen(scan)); // the probe sees an open file
        }
        Shown shown;
        // The protected file fails to load, and it still must not be held afterwards.
        shown.preview.showFile(path(u"protected.pdf"_s));
        QVERIFY(!heldOpen(path(u"protected.pdf"_s)));
        shown.preview.showFile(scan);
        QCOMPARE(shown.preview.pageCount(), 3);
        QVERIFY(!heldOpen(scan));

        QSignalSpy drawn(shown.view(), &PdfPages::pageRendered);
        // While the scan is shown it is removed. On Windows, removal fails while a handle is held,
        // so this also checks that the file was released.
        QVERIFY(QFile::remove(scan));
        shown.preview.nextPage();
        shown.preview.nextPage();
        QCOMPARE(shown.preview.currentPage(), 2);
        // Page 2 is drawn only after the file is gone, so its image must come from the bytes
        // already in memory.
        QTRY_VERIFY(drawnPages(drawn).contains(2));
        // The second argument of pageRendered is the drawn image.
        QVERIFY(!drawn.constLast().at(1).value<QImage>().isNull());
    }

    // Zooming starts from the width the pages were fitted to.
    void zoomingFromTheFittedWidth()
    {
        Shown shown;
        PdfPreview &preview = shown.preview;
        preview.showFile(path(u"three.pdf"_s));
        auto *fit = shown.child<QToolButton>(u"previewFitWidth"_s);
        QVERIFY(fit->isChecked());
        // Fitted to the width, the pages are no wider than the view, so the horizontal scroll bar
        // has no range.
        QCOMPARE(shown.overflow(), 0);
        // Pages are fitted to the viewport, not the widget. The difference 420 - fitted is frame
        // plus vertical scroll bar, and it is reused at the end.
        const int fitted = shown.view()->viewport()->width();

        preview.zoomIn();
        QVERIFY(!shown.view()->fitsWidth());
        QVERIFY(!fit->isChecked());
        // A quarter wider than fitted, margins aside.
        const QMargins around = shown.view()->documentMargins();
        // For example, a 400-pixel viewport with 20 pixels of margins holds 380-pixel pages. A
        // quarter more makes them 475 pixels, for an overflow of 95, which is allowed a 3-pixel
        // rounding error.
        const int margins = around.left() + around.right();
        QVERIFY2(qAbs(shown.overflow() - (fitted - margins) / 4) <= 3,
                 qPrintable(QString::number(shown.overflow())));

        // One zoom out comes back to about the fitted width, within 2 pixels of rounding.
        preview.zoomOut();
        QVERIFY(shown.overflow() <= 2);
        const qreal back = shown.view()->zoomFactor();
        // A second zoom out goes below the fitted width, so there is no overflow at all.
        preview.zoomOut();
        QVERIFY(shown.view()->zoomFactor() < back);
        QCOMPARE(shown.overflow(), 0);

        // Clicking fit turns fitting back on and checks the button again.
        QTest::mouseClick(fit, Qt::LeftButton);
        QVERIFY(fit->isChecked());
        QVERIFY(shown.view()->fitsWidth());
        // Widening the preview by 180 pixels resizes the viewport on a later layout pass, hence
        // QTRY. The frame and scroll-bar width is expected unchanged, and the pages are refitted
        // with no overflow.
        shown.preview.resize(600, 560);
        QTRY_COMPARE(shown.view()->viewport()->width(), 600 - (420 - fitted));
        QCOMPARE(shown.overflow(), 0);
    }

    // On the record page, the preview shows the chosen scan, or the stored PDF selected in the
    // list; put away, it holds nothing, and the page is as wide as before.
    void thePageShowsWhatTheClerkPointsAt()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        const QString month = f.monthFolder(u"2010"_s, u"03"_s);
        QVERIFY(QDir().mkpath(month));
        // The stored path is recorded below with five trailing spaces. The page must trim them,
        // since the file compared later has none.
        const QString stored = month + u"2010_000045.pdf"_s;
        QVERIFY(writePdf(stored, 3));
        // As a fixed-width column holds it.
        f.customs.addDeclaration(1, 2010, 45, sqlDate({2010, 3, 15}), 1,
                                 {{u"Pdfpath"_s, stored + u"     "_s}});
        FrmMenuGuncelleme &page = f.open(1);
        auto *preview = f.child<PdfPreview>(u"PdfPreview"_s);
        // Hidden at first, because init removed the remembered setting.
        QVERIFY(preview && preview->isHidden());
        const QSize design = page.size();
        const QStringList columns = {u"txtDokumanYer"_s, u"LstPath"_s, u"txtALICI_ADI"_s,
                                     u"Cmdsil"_s, u"CmdMailAdresDoldur"_s};
        // Pending layout requests are processed first, so the widths read are those of the
        // finished layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QMap<QString, int> widths;
        for (const QString &name : columns)
            widths.insert(name, f.child<QWidget>(name)->width());
        const QString scan = f.inbox() + u"/tarama.pdf"_s;
        QVERIFY(writePdf(scan, 2));

        // Choosing a scan while the preview is away loads nothing into it.
        f.choose(scan);
        QCOMPARE(preview->pageCount(), 0);
        // CmdOnizleme toggles the preview: here it shows it with the chosen scan, and later it
        // puts it away.
        f.click(u"CmdOnizleme"_s);
        QVERIFY(preview->isVisible());
        // Paths are compared with forward slashes, since the page may hold native separators.
        QCOMPARE(QDir::fromNativeSeparators(preview->file()), QDir::fromNativeSeparators(scan));
        QCOMPARE(preview->pageCount(), 2);
        // The page widens for the panel after layout, hence QTRY. Its height stays the same, and
        // no column gets narrower than before.
        QTRY_VERIFY(page.width() > design.width());
        QCOMPARE(page.height(), design.height());
        for (const QString &name : columns)
            QVERIFY2(f.child<QWidget>(name)->width() >= widths.value(name), qPrintable(name));

        auto *list = f.child<QListWidget>(u"LstPath"_s);
        // Selecting a stored row shows that PDF. Clearing the selection goes back to the chosen
        // scan.
        list->setCurrentRow(0);
        QCOMPARE(QDir::fromNativeSeparators(preview->file()), QDir::fromNativeSeparators(stored));
        QCOMPARE(preview->pageCount(), 3);
        list->clearSelection();
        QCOMPARE(QDir::fromNativeSeparators(preview->file()), QDir::fromNativeSeparators(scan));
        // A new choice replaces what is shown even when it cannot be shown.
        f.choose(path(u"notes.pdf"_s));
        QCOMPARE(preview->note(), u"Önizleme yok: dosya bozuk ya da PDF değil"_s);

        // Opened again, the page brings its preview back.
        f.close();
        // Reopened, the page brings the preview back because it was out when closed, and its
        // minimum width allows for the panel.
        FrmMenuGuncelleme &again = f.open(1);
        preview = f.child<PdfPreview>(u"PdfPreview"_s);
        QVERIFY(preview->isVisible());
        QVERIFY(again.minimumWidth() > design.width());
        // Putting the preview away empties it and returns both size and minimum size to the design
        // size.
        f.click(u"CmdOnizleme"_s);
        QVERIFY(preview->isHidden());
        QCOMPARE(preview->file(), QString());
        QCOMPARE(again.size(), design);
        QCOMPARE(again.minimumSize(), design);
    }

    // The previewed scan is stored as ever: the preview lets go of it first, and afterwards no
    // longer shows the scan, which has moved into the archive.
    void storingAndRemovingThePreviewedScan()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        f.customs.addDeclaration(1, 2010, 45, sqlDate({2010, 3, 15}));
        f.open(1);
        auto *preview = f.child<PdfPreview>(u"PdfPreview"_s);
        f.click(u"CmdOnizleme"_s);
        const QString scan = f.inbox() + u"/tarama.pdf"_s;
        QVERIFY(writePdf(scan, 3));
        f.choose(scan);
        QCOMPARE(preview->pageCount(), 3);

        QStringList heldAtStatement;
        // The observer runs before each database statement and records the file the preview held
        // at that moment; none may be the scan.
        f.db.setObserver([&](const QString &, const QVariantList &) {
            heldAtStatement.append(preview->file());
        });
        f.click(u"cmdkaydetTasi"_s);
        f.db.setObserver({});
        // At least one statement must have run, or the empty filter below would prove nothing.
        QVERIFY(!heldAtStatement.isEmpty());
        QCOMPARE(heldAtStatement.filter(u"tarama"_s), QStringList());
        QCOMPARE(f.prompter.messages().constLast().text,
                 u"2010/000045 Dosya numaralı kaydın Kaydetme işlemi yapıldı.."_s);
        const QString archived = f.monthFolder(u"2010"_s, u"03"_s) + u"2010_000045.pdf"_s;
        // The scan was moved into the month folder under the declaration's name. The record holds
        // only that path, and the inbox copy is gone.
        QCOMPARE(f.customs.recordedPaths(1), QStringList{archived});
        QVERIFY(!QFile::exists(scan));
        QCOMPARE(preview->file(), QString());
        QCOMPARE(preview->pageCount(), 0);
        QCOMPARE(preview->note(), kNothingShown);

        // Selecting the new last entry shows the archived file from its new place.
        f.selectLast();
        QCOMPARE(QDir::fromNativeSeparators(preview->file()), QDir::fromNativeSeparators(archived));
        QCOMPARE(preview->pageCount(), 3);
        // The removal asks for confirmation, so the Yes answer is queued before the click.
        f.prompter.answerNext(Button::Yes);
        f.click(u"Cmdsil"_s);
        QCOMPARE(f.prompter.messages().constLast().text, u"Silme işlemi yapıldı.."_s);
        QVERIFY(!QFile::exists(archived));
        QCOMPARE(preview->file(), QString());
        QCOMPARE(preview->note(), kNothingShown);
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
