#pragma once

#include "resultset.h"

#include <QAbstractTableModel>

// A grid over one result: the result's column names (trimmed) are the header, every result row
// is a grid row, and a cell shows its value as cellText() gives it in Turkish forms (13.12.2026,
// 1250,5) whatever the machine's locale. Cells are formatted only when the view asks for them,
// so a large result fills as fast as the query runs.
class ResultSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ResultSetModel(QObject *parent = nullptr);

    void setResult(ResultSet result);
    const ResultSet &result() const { return m_result; }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    ResultSet m_result;
    const QLocale m_locale{QLocale::Turkish, QLocale::Turkey};
};
