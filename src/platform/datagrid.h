#pragma once

#include <QList>
#include <QHash>
#include <QTableView>

class QLabel;
class ResultSetModel;
class SortedResultModel;

// The grid of every list of declarations or codes: one result, its titles as the header, whole
// rows selected, cells not editable. Tab leaves the grid instead of walking its cells; Enter on a
// row acts as a double click. Columns take their design widths in twips; a width the clerk drags
// is kept, under the grid's settings key, through refills and restarts. Rows are numbered as the
// model holds them; a grid sorted by its titles shows them in another order.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    // `settingsKey` names where dragged widths are kept in the user's settings; empty keeps none.
    DataGrid(const QString &objectName, const QList<int> &designWidths, const QString &settingsKey,
             QWidget *parent = nullptr);

    ResultSetModel *resultModel() const { return m_model; }
    // The current row of the model, or -1 when no row is current.
    int currentRow() const;
    // A click on a column title sorts the rows shown by that column, a second click turns the
    // order. The model keeps the rows as the statement returned them.
    void sortByTitles();
    // The model row shown at `shownRow` (counted from the top of the grid).
    int modelRow(int shownRow) const;
    // Sets the widths again after the model's columns changed.
    void applyColumnWidths();
    // The width a design width in twips gets, cell padding included.
    int columnWidthFor(int designTwips) const;
    // Texts a column must show whole whatever the font (an id of six digits, where the design
    // width was made for the narrower digits of the original's font), by column.
    void setWidestTexts(const QHash<int, QString> &texts);

signals:
    // A double click, or Enter, on a data row.
    void rowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What the column's title needs, so that no title is cut.
    int titleWidth(int column) const;
    int cellPadding() const;
    int widestTextWidth(int column) const;
    void columnResized(int column, int newWidth);

    ResultSetModel *m_model = nullptr;
    SortedResultModel *m_sorted = nullptr; // while the grid sorts by its titles
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QList<int> m_designWidths;
    QHash<int, QString> m_widestTexts;
    QString m_settingsKey;
    // Widths the clerk has dragged, by column; 0 where the design width holds.
    QList<int> m_draggedWidths;
    bool m_settingWidths = false;
};

// The count line under a grid ("N Kayıt bulundu !!!"): red, large, bold italic, centred, framed.
QLabel *countLabel(QWidget *parent);
