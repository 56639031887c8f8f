#pragma once

#include "platform/prompter.h"
#include "platform/shell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A prompter that answers from a script and records every box it was asked to show, so that a
// test checks each box's exact text, title, icon and buttons and never blocks.
class ScriptedPrompter : public Prompter
{
public:
    enum class Kind { Message, Input, OpenFile, ChooseFolder };
    struct Shown
    {
        Kind kind;
        QString text; // message text or input prompt
        QString title;
        Icon icon = Icon::None;
        Buttons buttons;
        Button defaultButton = Button::None;
        QString defaultText; // input default, or the file choice's remembered path
        bool secret = false;
        QString filter;
    };

    // Answers are used in order. A message box without a scripted answer gets its default
    // button (OK when it has one button); an input box without one gets its default text; a
    // file or folder choice without one is cancelled.
    void answerNext(Button button) { m_answers.append(QVariant::fromValue(int(button))); }
    void typeNext(const QString &text) { m_answers.append(text); }
    void chooseNext(const QString &path) { m_answers.append(path); }
    void cancelNext() { m_answers.append(QVariant()); }

    const QList<Shown> &shown() const { return m_shown; }
    QList<Shown> messages() const;
    QStringList texts() const; // the texts of the message boxes, in order
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear() { m_shown.clear(); }

    Button message(const QString &text, const QString &title, Icon icon, Buttons buttons,
                   Button defaultButton) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText,
                  bool secret) override;
    QString openFile(const QString &title, const QString &filter,
                     const QString &lastChoice) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;

private:
    QVariant takeAnswer();

    QList<QVariant> m_answers;
    QList<Shown> m_shown;
};

// Records the documents handed to the desktop instead of opening them.
class RecordingShell : public Shell
{
public:
    bool openDocument(const QString &path) override
    {
        opened.append(path);
        return true;
    }
    QStringList opened;
};
