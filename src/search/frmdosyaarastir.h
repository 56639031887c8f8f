#pragma once

#include "common/settingsfiles.h"
#include "search/gridwindow.h"
#include "search/searchstatement.h"

#include <functional>

class BatchExport;
class Database;
class DriveList;
class FolderList;
class HandOff;
class QGroupBox;
class QRadioButton;

// The search results window: the declaration files that match the one criterion handed over,
// within the scope of the panel's two boxes. A row opens its record page; "Toplu Pdf Çıkart"
// exports the listed declarations.
class FrmDosyaArastir : public GridWindow
{
    Q_OBJECT

public:
    // The window takes the criterion from the hand-off pair once, when it loads.
    // `paths` tells the export where the archive is.
    FrmDosyaArastir(HandOff &handOff, const Database &db, Prompter &prompter,
                    const InstallPaths &paths, ArchiveScope scope, QWidget *parent = nullptr);

    void Form_Load();
    // Runs the search and fills the criterion line, the count line and the grid.
    void Islemler_Tablo_Doldur();
    void CmdPdfTopluCikart_Click();
    // Checks the export folder, asks, and exports when the clerk agrees.
    void CmdTamamPdfCikart_Click();
    void CmdVazgecPdfCikart_Click();
    // Exports every listed declaration into the chosen folder, row by row, until the last row
    // or until the clerk stops it.
    void Toplu_Pdf_Cikart();

    // What opens the record page of the declaration the hand-off pair names; true when it
    // opened. The window closes only then: otherwise the clerk keeps the result.
    void setRecordOpener(std::function<bool()> opener) { m_openRecord = std::move(opener); }

    bool isExporting() const { return m_exporting; }
    // The program is ending: the export stops after the declaration at hand, telling nothing.
    void endRun() { m_closeAsked = m_exporting; }

protected:
    void CmdTamam_Click() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildExportPanel();
    void showExportPanel(bool shown);
    // An export into the folder and with the naming the panel shows now.
    BatchExport exportRun() const;
    void fixSize();

    HandOff &m_handOff;
    const Database &m_db;
    const InstallPaths m_paths;
    const ArchiveScope m_scope;
    QPushButton *CmdPdfTopluCikart = nullptr;
    QGroupBox *FrmPdfCikart = nullptr;
    DriveList *Drive1 = nullptr;
    FolderList *Dir1 = nullptr;
    QLineEdit *TxtPdfCikartiacakKlasorIsmi = nullptr;
    QRadioButton *OptBeyannameTarihi = nullptr;
    QRadioButton *OptDosyaNo = nullptr;
    QPushButton *CmdTamamPdfCikart = nullptr;
    QPushButton *CmdVazgecPdfCikart = nullptr;
    std::function<bool()> m_openRecord;
    bool m_exporting = false;
    bool m_closeAsked = false; // the program ends during the export
};
