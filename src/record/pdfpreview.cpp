/*
 * Shows one PDF file's pages or, where it cannot, a note saying why, with page and zoom buttons
 * above them. showFile reads the file whole into memory, checks in turn its size, whether it
 * reads, whether Poppler loads it, its password and its page count, and hands the loaded document
 * to the PdfPages view; each failure switches the stacked area to the note instead. The buttons
 * call into the view, and updateControls, run after each change and on every currentPageChanged
 * from the view, sets the page label and which buttons are enabled. resizeEvent lays the two tool
 * rows side by side or one over the other, depending on the width.
 */
#include "pdfpreview.h"

#include "pdfpages.h"

#include <poppler-qt6.h>

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kNothingShown = u"Önizlenecek dosya seçilmedi."_s;
const QString kNotFound = u"Önizleme yok: dosya bulunamadı"_s;
const QString kUnreadable = u"Önizleme yok: dosya açılamadı"_s;
const QString kDamaged = u"Önizleme yok: dosya bozuk ya da PDF değil"_s;
const QString kProtected = u"Önizleme yok: PDF parola korumalı"_s;
const QString kNoPages = u"Önizleme yok: PDF'te sayfa yok"_s;
const QString kTooLarge = u"Önizleme yok: dosya önizleme için çok büyük"_s;

// Each click multiplies or divides the factor by this step, held between the two bounds below:
// from 1.0, nine clicks in reach 7.45 and the tenth is clamped to 8.
constexpr qreal kZoomStep = 1.25;
constexpr qreal kLeastZoom = 0.1;
constexpr qreal kMostZoom = 8.0;

// A flat button with the object name and tooltip given; the caller sets its icon or text.
QToolButton *toolButton(const QString &name, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

PdfPreview::PdfPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"PdfPreview"_s);

    m_previous = toolButton(u"previewPrevious"_s, u"Önceki sayfa"_s, this);
    m_previous->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_next = toolButton(u"previewNext"_s, u"Sonraki sayfa"_s, this);
    m_next->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(u"previewPage"_s);
    m_fitWidth =
        toolButton(u"previewFitWidth"_s, u"Sayfaları önizleme genişliğine sığdırır"_s, this);
    m_fitWidth->setText(u"Genişliğe Sığdır"_s);
    m_fitWidth->setCheckable(true);
    m_zoomOut = toolButton(u"previewZoomOut"_s, u"Uzaklaştır"_s, this);
    m_zoomOut->setText(u"−"_s);
    m_zoomIn = toolButton(u"previewZoomIn"_s, u"Yakınlaştır"_s, this);
    m_zoomIn->setText(u"+"_s);
    for (QToolButton *button : {m_zoomOut, m_zoomIn}) {
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
    }

    m_pageTools = new QHBoxLayout;
    m_pageTools->addWidget(m_previous);
    m_pageTools->addWidget(m_next);
    m_pageTools->addWidget(m_pageLabel);
    m_pageTools->addStretch(1);
    m_zoomTools = new QHBoxLayout;
    m_zoomTools->addStretch(1);
    m_zoomTools->addWidget(m_fitWidth);
    m_zoomTools->addWidget(m_zoomOut);
    m_zoomTools->addWidget(m_zoomIn);
    // The page row takes the spare width through its stretch factor of 1; resizeEvent switches
    // this layout's direction between side by side and stacked.
    m_tools = new QBoxLayout(QBoxLayout::LeftToRight);
    m_tools->setContentsMargins(0, 0, 0, 0);
    m_tools->setSpacing(2);
    m_tools->addLayout(m_pageTools, 1);
    m_tools->addLayout(m_zoomTools);

    m_view = new PdfPages(this);
    m_view->setObjectName(u"previewPages"_s);
    m_note = new QLabel(this);
    m_note->setObjectName(u"previewNote"_s);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    m_note->setMargin(12);
    m_note->setFrameShape(QFrame::StyledPanel);
    // The view sits at index 0 and the note at 1; showFile and showNote choose between them with
    // setCurrentWidget.
    m_area = new QStackedWidget(this);
    m_area->addWidget(m_view);
    m_area->addWidget(m_note);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(m_tools);
    layout->addWidget(m_area, 1);

    connect(m_previous, &QToolButton::clicked, this, &PdfPreview::previousPage);
    connect(m_next, &QToolButton::clicked, this, &PdfPreview::nextPage);
    connect(m_fitWidth, &QToolButton::clicked, this, &PdfPreview::fitToWidth);
    connect(m_zoomOut, &QToolButton::clicked, this, &PdfPreview::zoomOut);
    connect(m_zoomIn, &QToolButton::clicked, this, &PdfPreview::zoomIn);
    // Scrolling in the view changes its current page, so the label and the previous and next
    // buttons follow scrolling as well as clicks.
    connect(m_view, &PdfPages::currentPageChanged, this, &PdfPreview::updateControls);

    // pageCount is 0 here, so every page and zoom button starts disabled.
    showNote(kNothingShown);
}

// Stacked, the rows need only the wider of the two; side by side they need both plus the spacing,
// as resizeEvent computes.
int PdfPreview::leastWidth() const
{
    return std::max(m_pageTools->minimumSize().width(), m_zoomTools->minimumSize().width());
}

void PdfPreview::resizeEvent(QResizeEvent *event)
{
    // The rows depend on the width alone, which the page sets: no loop of relayouts.
    const int oneRow = m_pageTools->minimumSize().width() + m_tools->spacing() +
                       m_zoomTools->minimumSize().width();
    // Example: a page row of 200 pixels, a zoom row of 150 and spacing 2 give oneRow 352; a width
    // of 352 keeps one row, and 351 stacks them.
    const auto direction = event->size().width() >= oneRow ? QBoxLayout::LeftToRight
                                                            : QBoxLayout::TopToBottom;
    // Only a change of side sets the direction, so a resize that stays on one side of the
    // threshold does not relayout the tools.
    if (m_tools->direction() != direction)
        m_tools->setDirection(direction);
    QWidget::resizeEvent(event);
}

PdfPreview::~PdfPreview()
{
    // Runs while the child view still exists, as children are deleted only after this body
    // returns.
    release();
}

void PdfPreview::release()
{
    // The view's drawing thread lets go of the document once it has drawn the page at hand.
    m_view->setDocument(nullptr);
}

void PdfPreview::showNote(const QString &text)
{
    m_note->setText(text);
    m_area->setCurrentWidget(m_note);
    // Called after the document is let go, or before any is shown, so pageCount is 0 and every
    // page and zoom control is disabled.
    updateControls();
}

void PdfPreview::showFile(const QString &path)
{
    // The file shown already, unchanged since it was read, is not read again: a click in the
    // list or a refill would otherwise read a large scan from the share each time.
    if (m_view->hasDocument() && !path.isEmpty() && path == m_path) {
        const QFileInfo now(path);
        // A changed size or modification time, or a path that is no longer a plain file, falls
        // through to a full reread.
        if (now.isFile() && now.size() == m_shownSize && now.lastModified() == m_shownTime)
            return;
    }
    // The old document goes before any check, so a failing new path never leaves the previous
    // pages in sight.
    release();
    m_path = path;
    if (path.isEmpty())
        return showNote(kNothingShown);
    const QFileInfo info(path);
    if (!info.exists())
        return showNote(kNotFound);
    if (!info.isFile())
        return showNote(kUnreadable);
    // The size is checked before the read, so a file over kLargestFile is never loaded.
    if (info.size() > kLargestFile)
        return showNote(kTooLarge);

    // Read whole and closed at once: the document reads its pages from memory, so the file is
    // never held open while it is shown.
    QByteArray bytes;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return showNote(file.exists() ? kUnreadable : kNotFound);
        bytes = file.readAll();
        // A read that fails part way leaves partial bytes, which are never handed to Poppler.
        if (file.error() != QFileDevice::NoError)
            return showNote(kUnreadable);
    }
    // An empty file opened and read without error, so it counts as damaged, not unreadable.
    if (bytes.isEmpty())
        return showNote(kDamaged);

    // Poppler reads the pages from the bytes, which it keeps.
    std::shared_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document)
        return showNote(kDamaged);
    if (document->isLocked())
        return showNote(kProtected);
    if (document->numPages() < 1)
        return showNote(kNoPages);

    // Stored only on success, for the unchanged-file check at the top; after a failure they are
    // stale, but hasDocument is then false and they go unread.
    m_shownSize = info.size();
    m_shownTime = info.lastModified();
    // A new file starts at its first page, whichever page the last one was turned to.
    m_view->setDocument(std::move(document));
    // Cleared so that note() returns empty while pages are shown.
    m_note->clear();
    m_area->setCurrentWidget(m_view);
    updateControls();
}

int PdfPreview::pageCount() const
{
    return m_view->hasDocument() ? m_view->pageCount() : 0;
}

int PdfPreview::currentPage() const
{
    return m_view->hasDocument() ? m_view->currentPage() : -1;
}

QString PdfPreview::note() const
{
    return m_note->text();
}

void PdfPreview::nextPage()
{
    // Past the last page PdfPages::goToPage ignores the out-of-range page.
    goToPage(currentPage() + 1);
}

void PdfPreview::previousPage()
{
    goToPage(currentPage() - 1);
}

void PdfPreview::goToPage(int page)
{
    // With no document currentPage() is -1 and nextPage would ask for page 0; this keeps that from
    // reaching the view.
    if (!m_view->hasDocument())
        return;
    m_view->goToPage(page);
}

void PdfPreview::fitToWidth()
{
    // The view ignores a repeated fit, but updateControls still runs: the click has unchecked the
    // checkable button, and this sets it checked again.
    m_view->fitToWidth();
    updateControls();
}

void PdfPreview::zoomIn()
{
    zoomBy(kZoomStep);
}

void PdfPreview::zoomOut()
{
    zoomBy(1 / kZoomStep);
}

void PdfPreview::zoomBy(qreal step)
{
    if (!m_view->hasDocument())
        return;
    // From the scale the pages are drawn at, fitted ones too; the same part stays in sight.
    m_view->setZoomFactor(std::clamp(m_view->zoomFactor() * step, kLeastZoom, kMostZoom));
    updateControls();
}

void PdfPreview::updateControls()
{
    const int pages = pageCount();
    const int page = currentPage();
    // Pages are shown counted from 1: page 0 of 12 reads "1 / 12".
    m_pageLabel->setText(pages > 0 ? u"Sayfa "_s + QString::number(page + 1) + u" / "_s +
                                         QString::number(pages)
                                   : QString());
    m_previous->setEnabled(pages > 0 && page > 0);
    m_next->setEnabled(pages > 0 && page < pages - 1);
    const bool fitted = m_view->fitsWidth();
    m_fitWidth->setChecked(fitted);
    m_fitWidth->setEnabled(pages > 0);
    // While fitted, both zoom buttons stay enabled even where the fitted factor lies beyond a
    // bound; the next click clamps it back.
    m_zoomOut->setEnabled(pages > 0 && (fitted || m_view->zoomFactor() > kLeastZoom));
    m_zoomIn->setEnabled(pages > 0 && (fitted || m_view->zoomFactor() < kMostZoom));
}
