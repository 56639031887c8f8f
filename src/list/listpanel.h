#pragma once

#include "list/liststatement.h"
#include "platform/failure.h"

#include <QFrame>

class Database;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;
class ResultSetModel;

// The clerk's daily view: the declaration files of one working year, narrowed by the four
// filter lists and the archive check box.
class ListPanel : public QFrame
{
    Q_OBJECT

public:
    // `busyMarker` is "*" while the main window is starting up; filter changes do not query then.
    ListPanel(const Database &db, Prompter &prompter, const QString &busyMarker,
              QWidget *parent = nullptr);

    // Fills the four filter lists and selects their defaults.
    void Combo_doldur();
    // Runs the list statement and fills the grid and the count; on a failure the grid and the
    // count stay as they were.
    Status Islemler_Tablo_Doldur();

    ListFilter filter() const;
    ResultSetModel *model() const { return m_model; }
    QTableView *grid() const { return fg1; }
    QCheckBox *archiveCheck() const { return ChkArsiv; }

signals:
    // A double-click on a data row of the grid.
    void rowDoubleClicked(int row);

private:
    void filterChanged();
    void ChkArsiv_Click();
    void refillShowingFailure();

    const Database &m_db;
    Prompter &m_prompter;
    const QString &m_busyMarker;
    ResultSetModel *m_model = nullptr;

    QComboBox *CmbCalismaYili = nullptr;
    QComboBox *CmbSorguAraligi = nullptr;
    QComboBox *CmbSiralama1 = nullptr;
    QComboBox *CmbSiralama2 = nullptr;
    QTableView *fg1 = nullptr;
    QLabel *LblCount = nullptr;
    QCheckBox *ChkArsiv = nullptr;
};

// The years of the working-year list: 1980 up to the later of 2020 and next year.
QStringList workingYears(int currentYear);
