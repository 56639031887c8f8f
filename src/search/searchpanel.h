#pragma once

#include "search/searchstatement.h"

#include <QFrame>
#include <QHash>

class HandOff;
class Prompter;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The "Dosya Araştır" panel: fifteen criteria, each with its own search button, six code
// criteria with a picker button, and the two boxes that say which declaration files to search.
// A search or a pick writes the hand-off pair and asks for its window; the panel itself never
// touches the database.
class SearchPanel : public QFrame
{
    Q_OBJECT

public:
    SearchPanel(HandOff &handOff, Prompter &prompter, QWidget *parent = nullptr);

    // A search button: the scope message, the field's test, the hand-off, then the window.
    void search(const QString &kind);
    // A picker button: the kind and the code typed so far, then the picker.
    void pick(const QString &kind);
    // "Alanları Temizle ": the 25 criterion boxes; the registration number and the scope stay.
    void CmdTemizle_Click();
    // Writes a picked code and its name into the row of that kind.
    void setPicked(const QString &kind, const QString &code, const QString &name);
    // Puts the focus where a clerk starts: the file number.
    void focusStart();
    // The code box of a code criterion's row; null for another kind.
    QLineEdit *codeBox(const QString &kind) const;
    ArchiveScope scope() const;

signals:
    // The hand-off pair holds the criterion; the results window is to open with this scope.
    void searchRequested(ArchiveScope scope);
    // The hand-off pair holds the code kind and the code typed so far.
    void pickerRequested();

private:
    QLineEdit *box(QWidget *parent, const QString &name, int widthTwips);
    QToolButton *searchButton(QWidget *parent, const QString &kind);
    QToolButton *pickerButton(QWidget *parent, const QString &kind);
    // The value a search button hands over, or an empty text when it stops silently; a value
    // that cannot be searched for has been told to the clerk and also gives an empty text.
    QString composedValue(const QString &kind);
    void refuse(const QString &text);

    HandOff &m_handOff;
    Prompter &m_prompter;
    QHash<QString, QLineEdit *> m_boxes;
    QCheckBox *ChkAraArsiv = nullptr;
    QCheckBox *ChkAraArsivOlmayan = nullptr;
    QPushButton *CmdTemizle = nullptr;
};
