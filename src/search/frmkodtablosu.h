#pragma once

#include "search/gridwindow.h"

class Database;
class HandOff;

// The code table picker: the lookup table of one code criterion (parties, banks, countries,
// regimes, customs offices), narrowed by the start of the name, and the choice written back to
// the search panel's row of that kind.
class FrmKodTablosu : public GridWindow
{
    Q_OBJECT

public:
    // The picker takes the kind and the code from the hand-off pair once, when it loads.
    FrmKodTablosu(HandOff &handOff, const Database &db, Prompter &prompter,
                  QWidget *parent = nullptr);

    void Form_Load();
    // The handed-over code's row, or the whole table.
    void Islemler_Tablo_Doldur();
    // The rows whose name begins with the "Extra Kriter" text.
    void Islemler_Tablo_Doldur2();

    QString kind() const { return m_kind; }

signals:
    // A row was chosen for the panel's row of `kind`.
    void chosen(const QString &kind, const QString &code, const QString &name);

protected:
    void CmdTamam_Click() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HandOff &m_handOff;
    const Database &m_db;
    QString m_kind;
    QString m_code;
    QLineEdit *TxtEkstraKriter = nullptr;
};
