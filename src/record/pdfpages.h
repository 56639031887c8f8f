#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QSet>
#include <QSizeF>

#include <memory>

class QThread;
class PageRenderer;

namespace Poppler {
class Document;
}

// The pages of one PDF one under another, each drawn when it comes into sight, by a thread of
// its own: a scan of hundreds of pages opens at once, and scrolling never waits for a page.
// Pages are fitted to the view's width, or drawn at a zoom factor (1 is the page's printed size
// at the screen's logical resolution). Only the pages near the view are kept drawn.
class PdfPages : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PdfPages(QWidget *parent = nullptr);
    ~PdfPages() override;

    // Shows the document, from its first page; null shows none. The view is the only user of the
    // document from then on (pages are drawn in its thread).
    void setDocument(std::shared_ptr<Poppler::Document> document);
    bool hasDocument() const { return m_document != nullptr; }
    int pageCount() const { return int(m_points.size()); }

    // The page in sight, counted from 0; -1 when none is shown. A page turned to stays the
    // current one until the pages are scrolled, also where it cannot reach the top.
    int currentPage() const { return m_current; }
    void goToPage(int page);

    bool fitsWidth() const { return m_fitWidth; }
    void fitToWidth();
    // The factor pages are drawn at, fitted ones too.
    qreal zoomFactor() const;
    void setZoomFactor(qreal factor);

    QMargins documentMargins() const { return {6, 6, 6, 6}; }
    int pageSpacing() const { return 3; }

signals:
    void currentPageChanged(int page);
    // A page was drawn, as it will show.
    void pageRendered(int page, const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Pixels per point at which pages are drawn.
    qreal scale() const;
    // Lays the pages out again at the scale; drawn pages are dropped for a new document or scale.
    void relayout(bool newDocument = false);
    QRect pageRect(int page) const;
    int pageAt(int y) const;
    void requestVisible();
    void rendered(quint64 generation, int page, const QImage &image);

    std::shared_ptr<Poppler::Document> m_document;
    QList<QSizeF> m_points; // each page's size in points
    QList<int> m_tops;      // each page's top, in pixels from the document's top
    QSize m_extent;         // the whole document laid out, margins included
    bool m_fitWidth = true;
    qreal m_factor = 1.0;
    int m_current = -1;
    bool m_turned = false; // the current page was turned to, not scrolled to

    QThread *m_thread = nullptr;
    PageRenderer *m_renderer = nullptr;
    quint64 m_generation = 0; // of the document and scale the drawn pages are for
    qreal m_drawnScale = 0;
    QHash<int, QImage> m_drawn;
    QSet<int> m_asked;
};
