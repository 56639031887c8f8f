/*
 * Declares the Qt side of the Prompter and Shell interfaces. QtPrompter answers each request with
 * a modal Qt dialog placed over this program's current window, and DesktopShell hands a document
 * to the desktop's default handler.
 */
#pragma once

#include "prompter.h"
#include "shell.h"

class QWidget;

// The prompter of the running application: Qt's message, input and file dialogs.
class QtPrompter : public Prompter
{
public:
    // Starts tracking which window last had focus, so that later dialogs still find a parent
    // between two windows.
    QtPrompter();
    QString input(const QString &prompt, const QString &title, const QString &defaultText,
                  bool secret) override;
    QString openFile(const QString &title, const QString &filter,
                     const QString &lastChoice) override;
    QString saveFile(const QString &title, const QString &filter, const QString &start) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;

protected:
    Button showMessage(const QString &text, const QString &title, Icon icon, Buttons buttons,
                       Button defaultButton) override;
};

class DesktopShell : public Shell
{
public:
    bool openDocument(const QString &path) override;
};
