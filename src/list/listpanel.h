#pragma once

#include "list/liststatement.h"
#include "platform/failure.h"

#include <QFrame>

#include <memory>
#include <optional>

class DataGrid;
class Database;
class QTableView;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class ResultSetModel;
class RowStream;
class QTimer;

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
    ~ListPanel() override;

    // Fills the four filter lists and selects their defaults, or the choices remembered from the
    // last run (the working year always starts on this year). Runs no query.
    void Combo_doldur();
    // Runs the list statement and fills the grid and the count; on a failure the grid and the
    // count stay as they were. The grid shows the first screen of rows as soon as they arrive;
    // the others follow from the event loop while the clerk can already scroll, the count line
    // saying that the list is still filling until it is complete.
    Status Islemler_Tablo_Doldur();
    // True while rows of the list are still arriving.
    bool isFilling() const { return m_fill != nullptr; }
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
    // The rows that fill the grid's first screen: what the list waits for before it shows.
    int firstScreenRows() const;
    // Adds the rows that have arrived since the last call, and asks for the next call.
    void fillMore();
    void showCount();
    // Looks for the wanted declaration among the rows from `from` on; `complete`: no more come.
    void seekWanted(int from, bool complete);

    // A declaration to select once its row is in the grid: the one selected before a refill, or
    // the one the clerk returns to from its record page.
    struct Wanted
    {
        QString id;
        int row = -1;      // returning: the row it was opened from
        bool returning = false;
    };

    const Database &m_db;
    Prompter &m_prompter;
    const QString &m_busyMarker;
    ResultSetModel *m_model = nullptr;
    std::unique_ptr<RowStream> m_fill; // the rest of the list, while it is arriving
    QTimer *m_fillTimer = nullptr;
    std::optional<Wanted> m_wanted;
    bool m_selecting = false;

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
