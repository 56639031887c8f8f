/*
 * Shows a ResultSet in Qt item views, turning each cell into Turkish-formatted text only when a
 * view asks for it. setResult() swaps the whole result under a model reset. appendRows() adds rows
 * at the bottom with an insert signal. SortedResultModel sits on top of the model and orders rows
 * by comparing the stored values through compareCells(), reading them straight from the source
 * model's result.
 */
#include "resultsetmodel.h"

#include <QDateTime>

ResultSetModel::ResultSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultSetModel::setResult(ResultSet result)
{
    // The reset brackets tell views to drop every index and cached size they hold.
    beginResetModel();
    m_result = std::move(result);
    endResetModel();
}

void ResultSetModel::appendRows(ResultSet more)
{
    // Without this check an empty batch would announce an insertion whose last row comes before
    // its first.
    if (more.isEmpty())
        return;
    const int first = int(m_result.rowCount());
    // With 100 rows shown, 50 more are announced as rows 100 to 149.
    beginInsertRows({}, first, first + int(more.rowCount()) - 1);
    m_result.append(std::move(more));
    endInsertRows();
}

QString ResultSetModel::text(int row, int column) const
{
    return cellText(m_result.value(row, column), m_locale);
}

int ResultSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_result.rowCount());
}

int ResultSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_result.columnCount());
}

QVariant ResultSetModel::data(const QModelIndex &index, int role) const
{
    // The tooltip repeats the display text, so a cut-off cell can still be read in full.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return text(index.row(), index.column());
}

QVariant ResultSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_result.columnCount() ? m_result.columns().at(section).trimmed()
                                                : QVariant();
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isWhole(const QVariant &value)
{
    return value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float;
}

bool isDate(const QVariant &value)
{
    return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
}

QDateTime asDateTime(const QVariant &value)
{
    // A date counts as its start of day, so it ties with the same day at midnight.
    return value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
}

template <typename T> int order(const T &left, const T &right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

} // namespace

QCollator turkishCollator()
{
    QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

int compareCells(const QVariant &left, const QVariant &right, const QCollator &collator)
{
    // A null side maps to false, so NULL sorts before any value and two NULLs are equal.
    if (left.isNull() || right.isNull())
        return order(!left.isNull(), !right.isNull());
    if (isNumber(left) && isNumber(right)) {
        // Ids beyond 2^53 stay exact as whole numbers.
        if (isWhole(left) && isWhole(right))
            return order(left.toLongLong(), right.toLongLong());
        // A whole number against a real compares as doubles.
        return order(left.toDouble(), right.toDouble());
    }
    if (isDate(left) && isDate(right))
        return order(asDateTime(left), asDateTime(right));
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // Values of other or mixed kinds compare by their Turkish display text.
    return collator.compare(cellText(left, turkish), cellText(right, turkish));
}

SortedResultModel::SortedResultModel(ResultSetModel *rows, QObject *parent)
    : QSortFilterProxyModel(parent), m_rows(rows), m_collator(turkishCollator())
{
    setSourceModel(rows);
}

bool SortedResultModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The proxy passes source-model indexes, so their rows and columns address the result
    // directly.
    const ResultSet &result = m_rows->result();
    return compareCells(result.value(left.row(), left.column()),
                        result.value(right.row(), right.column()), m_collator) < 0;
}
