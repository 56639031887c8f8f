#pragma once

#include "resultset.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QSortFilterProxyModel>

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
    // Adds later rows of the same statement below those shown (a list that is still filling).
    void appendRows(ResultSet more);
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

// The rows of a ResultSetModel in the order of one column, the model keeping the order the
// statement returned (no column: that order). Values compare as what they are, not as the texts
// shown: see compareCells().
class SortedResultModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SortedResultModel(ResultSetModel *rows, QObject *parent = nullptr);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    const ResultSetModel *m_rows;
    QCollator m_collator;
};

// How two values of one column order for the clerk: numbers by value, dates by date, text in
// Turkish alphabetical order without regard to case (C < Ç, I < İ, O < Ö), digits within it
// by value (2008/45 before 2008/100); NULL first. Returns <0, 0 or >0.
int compareCells(const QVariant &left, const QVariant &right, const QCollator &collator);
// The collator compareCells() is meant for.
QCollator turkishCollator();
