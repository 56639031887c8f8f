#pragma once

#include <QDateTime>
#include <QWidget>

class PdfPages;
class QBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;

// A look at one PDF: its pages one under another, each drawn only as it comes into sight, so a
// scan of hundreds of pages opens at once. The file is read whole into memory and never kept
// open, so it stays free to be moved, renamed or removed while it is shown. A file that cannot
// be shown leaves a note saying why in place of the pages.
class PdfPreview : public QWidget
{
    Q_OBJECT

public:
    explicit PdfPreview(QWidget *parent = nullptr);
    ~PdfPreview() override;

    // Shows the PDF at `path`, from its first page; an empty path shows none.
    void showFile(const QString &path);
    // The path last given to showFile().
    QString file() const { return m_path; }

    // The pages of the shown PDF; 0 when none is shown.
    int pageCount() const;
    // The page in sight, counted from 0; -1 when none is shown.
    int currentPage() const;
    // Why nothing is shown; empty while pages are.
    QString note() const;

    void nextPage();
    void previousPage();
    // Pages as wide as the view, which they follow as it is resized.
    void fitToWidth();
    void zoomIn();
    void zoomOut();

    // The least width at which every control shows whole: the page's buttons over the zoom's.
    int leastWidth() const;

    // A file larger than this is not read for a look: it would hold up the page while it is.
    static constexpr qint64 kLargestFile = 512LL * 1024 * 1024;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void release();
    void showNote(const QString &text);
    void goToPage(int page);
    void zoomBy(qreal step);
    void updateControls();

    QString m_path;
    qint64 m_shownSize = -1; // of the file when it was read
    QDateTime m_shownTime;

    QStackedWidget *m_area = nullptr; // the pages, or the note in their place
    PdfPages *m_view = nullptr; // the shown PDF's pages, read from memory
    QLabel *m_note = nullptr;
    QLabel *m_pageLabel = nullptr;
    // The page's buttons beside the zoom's, or over them where the preview is narrow.
    QBoxLayout *m_tools = nullptr;
    QBoxLayout *m_pageTools = nullptr;
    QBoxLayout *m_zoomTools = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_fitWidth = nullptr;
    QToolButton *m_zoomOut = nullptr;
    QToolButton *m_zoomIn = nullptr;
};
