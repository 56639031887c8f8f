#pragma once

#include "common/settingsfiles.h"

#include <QWidget>

#include <functional>

class DataGrid;
class Database;
class HandOff;
class Prompter;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The archive check as a window: "Kontrol Et" compares the records with the archive folder and
// lists what does not agree, with the count of each kind; "Kaydı Aç", a double click or Enter
// opens the record page of the row's declaration. The window only reads; the clerk puts things
// right on the record page or in the folder, then checks again.
class FrmArsivKontrol : public QWidget
{
    Q_OBJECT

public:
    FrmArsivKontrol(Database &db, Prompter &prompter, const InstallPaths &paths, HandOff &handOff,
                    QWidget *parent = nullptr);

    // What opens the record page of the declaration the hand-off pair names; true when it
    // opened. The window stays, so that the clerk goes on down the list.
    void setRecordOpener(std::function<bool()> opener) { m_openRecord = std::move(opener); }

    DataGrid *grid() const { return fg1; }

    // Runs the check and shows its counts and findings; a failure shows the general failure box
    // and leaves the window empty.
    void CmdKontrolEt_Click();
    // Opens the record of the current row; a row without a declaration opens nothing.
    void CmdKaydiAc_Click();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The DOSYAID of the current row; "" when no row is current or the row names none.
    QString currentId() const;
    void updateButtons();
    void fitWidth();

    Database &m_db;
    Prompter &m_prompter;
    const InstallPaths m_paths;
    HandOff &m_handOff;
    std::function<bool()> m_openRecord;

    QVBoxLayout *m_layout = nullptr;
    QPushButton *CmdKontrolEt = nullptr;
    QLabel *LblSayilar = nullptr;
    QFrame *FrameBulgular = nullptr;
    DataGrid *fg1 = nullptr;
    QPushButton *CmdKaydiAc = nullptr;
    QPushButton *CmdKapat = nullptr;
};
