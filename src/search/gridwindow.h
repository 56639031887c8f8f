#pragma once

#include "platform/failure.h"
#include "platform/resultset.h"

#include <QWidget>

class DataGrid;
class Prompter;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What the code picker and the search results window share: the criterion line, a grid of found
// rows in a frame, the count line, and "Tamam" and "Kapat". The window belongs to the main window
// (it stays in front of it) and tells it when it closes. Esc closes it too.
class GridWindow : public QWidget
{
    Q_OBJECT

public:
    DataGrid *grid() const { return fg1; }

signals:
    void closed();

protected:
    GridWindow(const QString &objectName, const QString &caption, const QList<int> &widths,
               const QString &widthsKey, Prompter &prompter, QWidget *parent);

    // "Tamam", a double click or Enter on a row.
    virtual void CmdTamam_Click() = 0;
    // Shows a result and its count; a failure shows the general failure box and leaves an
    // empty grid under `titles`, so that the window stays usable.
    void showResult(Result<ResultSet> rows, const QStringList &titles);
    // The text of a cell of the current row, without surrounding blanks; "" when no row is
    // current.
    QString currentText(int column) const;

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    Prompter &m_prompter;
    QVBoxLayout *m_layout = nullptr;  // criterion line, grid frame, count line, buttons
    QHBoxLayout *m_buttons = nullptr; // "Tamam", "Kapat", and what a window adds
    QLabel *Label1 = nullptr;
    QLineEdit *TxtSecimKriteri = nullptr;
    QFrame *FrameDosyaArastir = nullptr;
    DataGrid *fg1 = nullptr;
    QLabel *LblCount = nullptr;
    QPushButton *CmdTamam = nullptr;
    QPushButton *CmdKapat = nullptr;
};
