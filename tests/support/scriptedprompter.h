#pragma once

#include "platform/prompter.h"
#include "platform/shell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A prompter that answers from a script and records every box it was asked to show, so that a
// test checks each box's exact text, title, icon and buttons and never blocks.
class ScriptedPrompter : public Prompter
{
public:
    enum class Kind
    {
        Message,
        Input,
        OpenFile,
        SaveFile,
        ChooseFolder
    };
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

        // The general failure box: the description as text, a number as title, OK, no icon.
        bool isFailureBox() const;
        // Its number, or 0 for any other box.
        int failureNumber() const { return isFailureBox() ? title.toInt() : 0; }
    };

    // Answers are used in order, each by a box of its kind: a message box takes a button, an
    // input box a text, a file choice a path; a cancel goes to an input box or a choice. A box
    // that finds no answer gets its default (a message box its default button, or OK; an input
    // box its default text); a choice is cancelled. An answer of the wrong kind, or one left
    // over when the prompter goes, fails the running test.
    void answerNext(Button button) { m_answers.append({Kind::Message, int(button)}); }
    void typeNext(const QString &text) { m_answers.append({Kind::Input, text}); }
    void chooseNext(const QString &path) { m_answers.append({Kind::OpenFile, path}); }
    void saveAsNext(const QString &path) { m_answers.append({Kind::SaveFile, path}); }
    void chooseFolderNext(const QString &path) { m_answers.append({Kind::ChooseFolder, path}); }
    void cancelNext() { m_answers.append({std::nullopt, QVariant()}); }
    ~ScriptedPrompter() override;

    const QList<Shown> &shown() const { return m_shown; }
    QList<Shown> messages() const;
    QStringList texts() const; // the texts of the message boxes, in order
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear() { m_shown.clear(); }

    QString input(const QString &prompt, const QString &title, const QString &defaultText,
                  bool secret) override;
    QString openFile(const QString &title, const QString &filter,
                     const QString &lastChoice) override;
    QString saveFile(const QString &title, const QString &filter, const QString &start) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;

protected:
    // Records the box as a clerk would see it: text and title already cut.
    Button showMessage(const QString &text, const QString &title, Icon icon, Buttons buttons,
                       Button defaultButton) override;

private:
    struct Answer
    {
        std::optional<Kind> kind; // none: a cancel
        QVariant value;
    };
    // The next answer when it is meant for a box of this kind; a wrong kind fails the test.
    std::optional<Answer> takeAnswer(Kind kind);

    QList<Answer> m_answers;
    QList<Shown> m_shown;
};

// Records the documents handed to the desktop instead of opening them.
class RecordingShell : public Shell
{
public:
    bool openDocument(const QString &path) override
    {
        opened.append(path);
        return registered;
    }
    QStringList opened;
    bool registered = true; // false: no program is registered for the type
};
