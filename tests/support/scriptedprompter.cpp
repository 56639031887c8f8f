/*
 * Implements the scripted prompter. Each prompt method first appends a Shown record, then asks
 * takeAnswer for the head of the answer queue, so a box is recorded even when its answer is
 * refused. With the queue empty, a method falls back to the box's default, or cancels a choice. A
 * wrong answer kind and answers left over fail the running test through QTest::qFail rather than
 * stopping it at once.
 */
#include "scriptedprompter.h"

#include <QTest>

using namespace Qt::StringLiterals;

bool ScriptedPrompter::Shown::isFailureBox() const
{
    bool numeric = false;
    // Any title that parses as an integer marks the box, "0" included.
    title.toInt(&numeric);
    return kind == Kind::Message && numeric && !text.isEmpty() && icon == Icon::None &&
           buttons == Buttons(Button::Ok);
}

ScriptedPrompter::~ScriptedPrompter()
{
    if (!m_answers.isEmpty())
        QTest::qFail("scripted answers left over: a box the test expected was not shown", __FILE__,
                     __LINE__);
}

std::optional<ScriptedPrompter::Answer> ScriptedPrompter::takeAnswer(Kind kind)
{
    if (m_answers.isEmpty())
        return std::nullopt;
    const Answer &next = m_answers.first();
    // An answer with no kind is a cancel: it fits every box but a message box. Example: cancelNext
    // and then a message box fails the test, while cancelNext and then a file choice returns an
    // empty path.
    const bool fits = next.kind ? *next.kind == kind : kind != Kind::Message;
    if (!fits) {
        // The refused answer stays queued, so the destructor also reports it as left over.
        QTest::qFail(qPrintable(u"the next scripted answer is not for this box: "_s +
                                (m_shown.isEmpty() ? QString() : m_shown.last().text)),
                     __FILE__, __LINE__);
        return std::nullopt;
    }
    return m_answers.takeFirst();
}

QList<ScriptedPrompter::Shown> ScriptedPrompter::messages() const
{
    QList<Shown> result;
    for (const Shown &shown : m_shown) {
        if (shown.kind == Kind::Message)
            result.append(shown);
    }
    return result;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Shown &shown : messages())
        result.append(shown.text);
    return result;
}

Button ScriptedPrompter::showMessage(const QString &text, const QString &title, Icon icon,
                                     Buttons buttons, Button defaultButton)
{
    m_shown.append({Kind::Message, text, title, icon, buttons, defaultButton, {}, false, {}});
    if (const auto answer = takeAnswer(Kind::Message))
        return Button(answer->value.toInt());
    if (defaultButton != Button::None)
        return defaultButton;
    // With no default button and no OK among the buttons, the box answers None.
    return buttons.testFlag(Button::Ok) ? Button::Ok : Button::None;
}

QString ScriptedPrompter::input(const QString &prompt, const QString &title,
                                const QString &defaultText, bool secret)
{
    m_shown.append(
        {Kind::Input, prompt, title, Icon::None, {}, Button::None, defaultText, secret, {}});
    if (const auto answer = takeAnswer(Kind::Input))
        return answer->value.toString(); // a cancel gives ""
    // Without an answer the box is taken as accepted with its default text unchanged.
    return defaultText;
}

QString ScriptedPrompter::openFile(const QString &title, const QString &filter,
                                   const QString &lastChoice)
{
    m_shown.append(
        {Kind::OpenFile, {}, title, Icon::None, {}, Button::None, lastChoice, false, filter});
    const auto answer = takeAnswer(Kind::OpenFile);
    // An unanswered choice returns an empty path, the same as a cancel.
    return answer ? answer->value.toString() : QString();
}

QString ScriptedPrompter::saveFile(const QString &title, const QString &filter,
                                   const QString &start)
{
    m_shown.append({Kind::SaveFile, {}, title, Icon::None, {}, Button::None, start, false, filter});
    const auto answer = takeAnswer(Kind::SaveFile);
    return answer ? answer->value.toString() : QString();
}

QString ScriptedPrompter::chooseFolder(const QString &title, const QString &startFolder)
{
    m_shown.append(
        {Kind::ChooseFolder, {}, title, Icon::None, {}, Button::None, startFolder, false, {}});
    const auto answer = takeAnswer(Kind::ChooseFolder);
    return answer ? answer->value.toString() : QString();
}
