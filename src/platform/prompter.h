#pragma once

#include "failure.h"

#include <QFlags>
#include <QString>

enum class Icon
{
    None,
    Information,
    Warning,
    Critical,
    Question
};

enum class Button
{
    None = 0x0,
    Ok = 0x1,
    Yes = 0x2,
    No = 0x4,
    Cancel = 0x8
};
Q_DECLARE_FLAGS(Buttons, Button)
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

// Every message box, input box and file or folder choice of the system goes through here, so
// that a test can answer them and read back what was shown.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // Returns the button pressed; closing the box counts as its escape button. Text and title are
    // cut to a readable length first: laying out a settings line of megabytes would hang the
    // program.
    Button message(const QString &text, const QString &title, Icon icon,
                   Buttons buttons = Button::Ok, Button defaultButton = Button::None);
    // Returns the text typed, or "" when the box is cancelled.
    virtual QString input(const QString &prompt, const QString &title, const QString &defaultText,
                          bool secret = false) = 0;
    // Returns the chosen file's full path, or "" when the choice is cancelled. `filter` is in the
    // Qt form "Description (*.ext)"; the dialog opens on `start`, the file chosen last or the
    // folder to begin in.
    virtual QString openFile(const QString &title, const QString &filter, const QString &start) = 0;
    // Returns the path to write to, or "" when the choice is cancelled; the dialog opens on
    // `start`, a suggested file name or path, and asks before an existing file is replaced.
    virtual QString saveFile(const QString &title, const QString &filter, const QString &start) = 0;
    // Returns the chosen folder, or "" when cancelled.
    virtual QString chooseFolder(const QString &title, const QString &startFolder) = 0;

    // The general failure box: the description as text, the number as title, OK, no icon.
    void showFailure(const Failure &failure);

    static constexpr qsizetype kMaxTextCharacters = 1000;
    static constexpr qsizetype kMaxTextLines = 20;
    static constexpr qsizetype kMaxTitleCharacters = 200;

protected:
    // Shows a message box whose text and title are already cut.
    virtual Button showMessage(const QString &text, const QString &title, Icon icon,
                               Buttons buttons, Button defaultButton) = 0;
};

// The title of the boxes that give none of their own.
inline QString applicationTitle()
{
    return QStringLiteral("TovarmeskArsiv");
}
