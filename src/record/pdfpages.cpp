#include "pdfpages.h"

#include <poppler-qt6.h>

#include <QGuiApplication>
#include <QMutex>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

// Pages drawn and kept beyond those in sight, above and below: scrolling a little shows the next at
// once, and a long scan never holds all its pages drawn.
constexpr int kKeptAround = 1;

qreal pixelsPerPoint()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
}

} // namespace

// Draws pages in its own thread, the one user of the document there. A request made for an
// earlier document or scale, or for a page scrolled away meanwhile, is dropped unread.
class PageRenderer : public QObject
{
    Q_OBJECT

public:
    void setDocument(std::shared_ptr<Poppler::Document> document, quint64 generation)
    {
        const QMutexLocker lock(&m_mutex);
        m_document = std::move(document);
        m_generation = generation;
        m_wanted.clear();
    }
    void want(const QSet<int> &pages, quint64 generation)
    {
        const QMutexLocker lock(&m_mutex);
        if (generation == m_generation)
            m_wanted = pages;
    }
    // In the renderer's thread.
    void render(quint64 generation, int page, qreal dpi)
    {
        std::shared_ptr<Poppler::Document> document;
        {
            const QMutexLocker lock(&m_mutex);
            if (generation != m_generation || !m_wanted.contains(page))
                return;
            document = m_document;
        }
        if (!document)
            return;
        QImage image;
        if (const std::unique_ptr<Poppler::Page> shown = document->page(page))
            image = shown->renderToImage(dpi, dpi);
        emit rendered(generation, page, image);
    }

signals:
    void rendered(quint64 generation, int page, const QImage &image);

private:
    QMutex m_mutex;
    std::shared_ptr<Poppler::Document> m_document;
    quint64 m_generation = 0;
    QSet<int> m_wanted;
};

PdfPages::PdfPages(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Pages fitted to the width grow taller as the view widens. Shown only when needed, the
    // vertical scroll bar would, at some heights, be needed once it is gone and not once it is
    // there: the view would show and hide it for ever, the program stuck relaying out.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);

    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("PdfPages renderer"));
    m_renderer = new PageRenderer;
    m_renderer->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_renderer, &QObject::deleteLater);
    connect(m_renderer, &PageRenderer::rendered, this, &PdfPages::rendered,
            Qt::QueuedConnection);
    m_thread->start(QThread::LowPriority);
}

PdfPages::~PdfPages()
{
    m_renderer->setDocument(nullptr, ++m_generation);
    m_thread->quit();
    m_thread->wait();
}

void PdfPages::setDocument(std::shared_ptr<Poppler::Document> document)
{
    m_points.clear();
    if (document) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        const int pages = document->numPages();
        for (int page = 0; page < pages; ++page) {
            const std::unique_ptr<Poppler::Page> one = document->page(page);
            m_points.append(one ? one->pageSizeF() : QSizeF(595, 842));
        }
    }
    // The sizes are read: from here on only the renderer's thread reads the document.
    m_document = document;
    m_current = m_points.isEmpty() ? -1 : 0;
    m_turned = false;
    relayout(true);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    emit currentPageChanged(m_current);
}

qreal PdfPages::scale() const
{
    if (!m_fitWidth)
        return pixelsPerPoint() * m_factor;
    qreal widest = 0;
    for (const QSizeF &points : m_points)
        widest = std::max(widest, points.width());
    const QMargins margins = documentMargins();
    const int usable = viewport()->width() - margins.left() - margins.right();
    return widest > 0 && usable > 0 ? usable / widest : pixelsPerPoint();
}

qreal PdfPages::zoomFactor() const
{
    return scale() / pixelsPerPoint();
}

void PdfPages::relayout(bool newDocument)
{
    const qreal at = scale();
    const QMargins margins = documentMargins();
    m_tops.clear();
    int y = margins.top();
    int widest = 0;
    for (const QSizeF &points : std::as_const(m_points)) {
        m_tops.append(y);
        const QSize size = (points * at).toSize();
        y += size.height() + pageSpacing();
        widest = std::max(widest, size.width());
    }
    m_extent = QSize(widest + margins.left() + margins.right(),
                     (m_points.isEmpty() ? y : y - pageSpacing()) + margins.bottom());
    const QSize shown = viewport()->size();
    verticalScrollBar()->setRange(0, std::max(0, m_extent.height() - shown.height()));
    verticalScrollBar()->setPageStep(shown.height());
    horizontalScrollBar()->setRange(0, std::max(0, m_extent.width() - shown.width()));
    horizontalScrollBar()->setPageStep(shown.width());

    // A new document or scale: what was drawn is for another one.
    if (newDocument || at != m_drawnScale) {
        m_drawnScale = at;
        m_renderer->setDocument(m_document, ++m_generation);
        m_drawn.clear();
        m_asked.clear();
    }
    viewport()->update();
    requestVisible();
}

QRect PdfPages::pageRect(int page) const
{
    const QSize size = (m_points.at(page) * scale()).toSize();
    // Narrower pages stand in the middle.
    const QMargins margins = documentMargins();
    const int room = std::max(m_extent.width(), viewport()->width()) - margins.left() -
                     margins.right();
    const int left = margins.left() + std::max(0, (room - size.width()) / 2);
    return {QPoint(left, m_tops.at(page)), size};
}

int PdfPages::pageAt(int y) const
{
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return std::max(0, int(after - m_tops.cbegin()) - 1);
}

void PdfPages::requestVisible()
{
    if (!m_document || m_points.isEmpty())
        return;
    const int top = verticalScrollBar()->value();
    const int first = std::max(0, pageAt(top) - kKeptAround);
    const int last = std::min(pageCount() - 1,
                              pageAt(top + viewport()->height()) + kKeptAround);
    QSet<int> wanted;
    for (int page = first; page <= last; ++page)
        wanted.insert(page);
    // Pages far from the view are let go.
    for (auto it = m_drawn.begin(); it != m_drawn.end();) {
        if (wanted.contains(it.key()))
            ++it;
        else
            it = m_drawn.erase(it);
    }
    m_asked.intersect(wanted);
    m_renderer->want(wanted, m_generation);
    // Those in sight first, from the top.
    QList<int> order;
    for (int page = pageAt(top); page <= last; ++page)
        order.append(page);
    for (int page = pageAt(top) - 1; page >= first; --page)
        order.append(page);
    const qreal dpi = 72.0 * scale() * devicePixelRatioF();
    for (int page : std::as_const(order)) {
        if (m_drawn.contains(page) || m_asked.contains(page))
            continue;
        m_asked.insert(page);
        const quint64 generation = m_generation;
        QMetaObject::invokeMethod(
            m_renderer, [renderer = m_renderer, generation, page,
                         dpi] { renderer->render(generation, page, dpi); },
            Qt::QueuedConnection);
    }
}

void PdfPages::rendered(quint64 generation, int page, const QImage &image)
{
    if (generation != m_generation)
        return;
    m_asked.remove(page);
    QImage shown = image;
    shown.setDevicePixelRatio(devicePixelRatioF());
    m_drawn.insert(page, shown);
    viewport()->update();
    emit pageRendered(page, shown);
}

void PdfPages::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    if (m_points.isEmpty())
        return;
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect area = event->rect().translated(offset);
    for (int page = pageAt(area.top()); page < pageCount(); ++page) {
        const QRect rect = pageRect(page);
        if (rect.top() > area.bottom())
            break;
        const QRect target = rect.translated(-offset);
        const auto drawn = m_drawn.constFind(page);
        if (drawn != m_drawn.cend())
            painter.drawImage(target, *drawn);
        else
            painter.fillRect(target, Qt::white);
    }
}

void PdfPages::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The same part of the document stays in sight.
    QScrollBar *bar = verticalScrollBar();
    const qreal place = bar->maximum() > 0 ? qreal(bar->value()) / bar->maximum() : 0;
    relayout();
    bar->setValue(qRound(place * bar->maximum()));
}

void PdfPages::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    if (dy != 0 && !m_points.isEmpty() && !m_turned) {
        // The page at two fifths of the height is the one being read.
        const int page = pageAt(verticalScrollBar()->value() + viewport()->height() * 2 / 5);
        if (page != m_current) {
            m_current = page;
            emit currentPageChanged(page);
        }
    }
    requestVisible();
}

void PdfPages::goToPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    m_turned = true;
    verticalScrollBar()->setValue(pageRect(page).top() - documentMargins().top());
    m_turned = false;
    // The last pages cannot scroll up to the top: the page turned to is the current one all the
    // same, or "previous" could never leave it.
    m_current = page;
    emit currentPageChanged(page);
}

void PdfPages::fitToWidth()
{
    if (m_fitWidth)
        return;
    m_fitWidth = true;
    relayout();
}

void PdfPages::setZoomFactor(qreal factor)
{
    QScrollBar *bar = verticalScrollBar();
    const qreal place = bar->maximum() > 0 ? qreal(bar->value()) / bar->maximum() : 0;
    m_fitWidth = false;
    m_factor = factor;
    relayout();
    bar->setValue(qRound(place * bar->maximum()));
}

#include "pdfpages.moc"
