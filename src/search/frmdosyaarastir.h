#pragma once

#include "search/gridwindow.h"
#include "search/searchstatement.h"

#include <functional>

class Database;
class HandOff;
class QGroupBox;

// The search results window: the declaration files that match the one criterion handed over,
// within the scope of the panel's two boxes. A row opens its record page; "Toplu Pdf Çıkart"
// exports the listed declarations.
class FrmDosyaArastir : public GridWindow
{
    Q_OBJECT

public:
    // The window takes the criterion from the hand-off pair once, when it loads.
    FrmDosyaArastir(HandOff &handOff, const Database &db, Prompter &prompter, ArchiveScope scope,
                    QWidget *parent = nullptr);

    void Form_Load();
    // Runs the search and fills the criterion line, the count line and the grid.
    void Islemler_Tablo_Doldur();
    void CmdPdfTopluCikart_Click();

    // What opens the record page of the declaration the hand-off pair names; true when it
    // opened. The window closes only then: otherwise the clerk keeps the result.
    void setRecordOpener(std::function<bool()> opener) { m_openRecord = std::move(opener); }

protected:
    void CmdTamam_Click() override;

private:
    void fixSize();

    HandOff &m_handOff;
    const Database &m_db;
    const ArchiveScope m_scope;
    QPushButton *CmdPdfTopluCikart = nullptr;
    QGroupBox *FrmPdfCikart = nullptr;
    std::function<bool()> m_openRecord;
};
