#include "resultsetmodel.h"

ResultSetModel::ResultSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultSetModel::setResult(ResultSet result)
{
    beginResetModel();
    m_result = std::move(result);
    endResetModel();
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
    return section + 1;
}
