#pragma once

#include "list/liststatement.h"
#include "platform/failure.h"

#include <QFrame>

class DataGrid;
class Database;
class QTableView;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class ResultSetModel;

// The clerk's daily view: the declaration files of one working year, narrowed by the four
// filter lists and the archive check box. The window, the sort order, the archive check box and
// the column widths the clerk drags are remembered in the user's settings.
class ListPanel : public QFrame
{
    Q_OBJECT

public:
    // `busyMarker` is "*" while the main window is starting up; filter changes do not query then.
    ListPanel(const Database &db, Prompter &prompter, const QString &busyMarker,
              QWidget *parent = nullptr);

    // Fills the four filter lists and selects their defaults, or the choices remembered from the
    // last run (the working year always starts on this year). Runs no query.
    void Combo_doldur();
    // Runs the list statement and fills the grid and the count; on a failure the grid and the
    // count stay as they were.
    Status Islemler_Tablo_Doldur();
    // Refills the list as the filters stand, keeping the selected declaration selected where it
    // is still listed; a failure is shown. Does nothing while the busy marker is set.
    void refresh();
    // Gives the grid the keyboard on the row of the declaration `id`, opened from `row`, so that
    // ↓ and Enter open the one after it.
    void returnToRow(const QString &id, int row);

    ListFilter filter() const;
    ResultSetModel *model() const { return m_model; }
    QTableView *grid() const;
    QCheckBox *archiveCheck() const { return ChkArsiv; }

signals:
    // A double-click, or Enter, on a data row of the grid.
    void rowDoubleClicked(int row);

private:
    void filterChanged();
    void ChkArsiv_Click();
    void fg1_HeaderClick(int column);
    void refillShowingFailure();
    void rememberFilters() const;

    const Database &m_db;
    Prompter &m_prompter;
    const QString &m_busyMarker;
    ResultSetModel *m_model = nullptr;

    QComboBox *CmbCalismaYili = nullptr;
    QComboBox *CmbSorguAraligi = nullptr;
    QComboBox *CmbSiralama1 = nullptr;
    QComboBox *CmbSiralama2 = nullptr;
    DataGrid *fg1 = nullptr;
    QLabel *LblCount = nullptr;
    QCheckBox *ChkArsiv = nullptr;
};

// The years of the working-year list: 1980 up to the later of 2020 and next year.
QStringList workingYears(int currentYear);
