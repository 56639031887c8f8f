#include "datagrid.h"

#include "resultsetmodel.h"
#include "twips.h"
#include "usersettings.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Cells are plain text on one line: drawn directly, with an ellipsis only where a text does not
// fit, rather than through the style's general item layout, which costs more than the query
// when a small result is shown.
class TextCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (option.state & QStyle::State_Active) ? QPalette::Active
                                                    : QPalette::Inactive;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        const int margin = option.widget
                               ? option.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin,
                                                                     nullptr, option.widget) +
                                     1
                               : 3;
        const QRect room = option.rect.adjusted(margin, 0, -margin, 0);
        const QFontMetrics &metrics = option.fontMetrics;
        painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QString shown = metrics.horizontalAdvance(text) <= room.width()
                                  ? text
                                  : metrics.elidedText(text, Qt::ElideRight, room.width());
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
};

} // namespace

DataGrid::DataGrid(const QString &objectName, const QList<int> &designWidths,
                   const QString &settingsKey, QWidget *parent)
    : QTableView(parent), m_designWidths(designWidths), m_settingsKey(settingsKey)
{
    setObjectName(objectName);
    m_model = new ResultSetModel(this);
    setModel(m_model);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setItemDelegate(new TextCellDelegate(this));
    // Tab moves on to the next control instead of walking the cells.
    setTabKeyNavigation(false);
    // Rows of one height: the view then lays out 50,000 rows without asking each one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);

    if (!m_settingsKey.isEmpty()) {
        for (const QVariant &width : userSettings()->value(m_settingsKey).toList())
            m_draggedWidths.append(std::max(0, width.toInt()));
    }
    // A new result resets the header's sections; the widths are set again.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_settingWidths = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_settingWidths = false;
        applyColumnWidths();
    });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowActivated(modelRow(index.row())); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int newWidth) { columnResized(column, newWidth); });
}

int DataGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? modelRow(current.row()) : -1;
}

int DataGrid::modelRow(int shownRow) const
{
    if (!m_sorted)
        return shownRow;
    return m_sorted->mapToSource(m_sorted->index(shownRow, 0)).row();
}

void DataGrid::sortByTitles()
{
    if (m_sorted)
        return;
    m_sorted = new SortedResultModel(m_model, this);
    setModel(m_sorted);
    // The header now follows the sorted rows, which are reset after the model: the widths are
    // set again after them.
    connect(m_sorted, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_settingWidths = true; });
    connect(m_sorted, &QAbstractItemModel::modelReset, this, [this] {
        m_settingWidths = false;
        applyColumnWidths();
    });
    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    connect(titles, &QHeaderView::sectionClicked, this, [this, titles](int column) {
        m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder
                          ? Qt::DescendingOrder
                          : Qt::AscendingOrder;
        m_sortColumn = column;
        // The header turned its own arrow on the click; it shows this order.
        titles->setSortIndicatorShown(true);
        titles->setSortIndicator(column, m_sortOrder);
        m_sorted->sort(column, m_sortOrder);
        if (currentIndex().isValid())
            scrollTo(currentIndex());
    });
    applyColumnWidths();
}

int DataGrid::cellPadding() const
{
    // The view pads each cell on both sides and draws its grid line inside it.
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return 2 * textMargin + (showGrid() ? 1 : 0);
}

int DataGrid::columnWidthFor(int designTwips) const
{
    // A design width is the room for the text; the padding comes on top.
    return twips(designTwips) + cellPadding();
}

int DataGrid::widestTextWidth(int column) const
{
    const QString text = m_widestTexts.value(column);
    return text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text) + cellPadding();
}

void DataGrid::setWidestTexts(const QHash<int, QString> &texts)
{
    m_widestTexts = texts;
    applyColumnWidths();
}

int DataGrid::titleWidth(int column) const
{
    const QString title = m_model->headerData(column, Qt::Horizontal).toString();
    const QHeaderView *titles = horizontalHeader();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
    // A sorting grid's title shares its room with the sort arrow.
    const int arrow =
        m_sorted ? style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, titles) + margin : 0;
    return titles->fontMetrics().horizontalAdvance(title) + 2 * margin + 2 + arrow;
}

void DataGrid::applyColumnWidths()
{
    m_settingWidths = true;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (const int dragged = m_draggedWidths.value(column); dragged > 0)
            setColumnWidth(column, dragged);
        else if (column < m_designWidths.size())
            setColumnWidth(column, std::max({columnWidthFor(m_designWidths.at(column)),
                                             titleWidth(column), widestTextWidth(column)}));
    }
    m_settingWidths = false;
}

void DataGrid::columnResized(int column, int newWidth)
{
    if (m_settingWidths || newWidth <= 0 || m_settingsKey.isEmpty())
        return;
    if (m_draggedWidths.size() <= column)
        m_draggedWidths.resize(column + 1);
    m_draggedWidths[column] = newWidth;
    QVariantList widths;
    for (int width : std::as_const(m_draggedWidths))
        widths.append(width);
    userSettings()->setValue(m_settingsKey, widths);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        emit rowActivated(currentRow());
        return;
    }
    QTableView::keyPressEvent(event);
}

QLabel *countLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("LblCount"));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    QFont font = label->font();
    font.setPointSize(18);
    font.setBold(true);
    font.setItalic(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}
