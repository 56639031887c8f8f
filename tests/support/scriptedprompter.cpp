#include "scriptedprompter.h"

QVariant ScriptedPrompter::takeAnswer()
{
    return m_answers.isEmpty() ? QVariant(QMetaType(QMetaType::Void)) : m_answers.takeFirst();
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

Button ScriptedPrompter::message(const QString &text, const QString &title, Icon icon,
                                 Buttons buttons, Button defaultButton)
{
    m_shown.append({Kind::Message, text, title, icon, buttons, defaultButton, {}, false, {}});
    const QVariant answer = takeAnswer();
    if (answer.typeId() == QMetaType::Int)
        return Button(answer.toInt());
    if (defaultButton != Button::None)
        return defaultButton;
    return buttons.testFlag(Button::Ok) ? Button::Ok : Button::None;
}

QString ScriptedPrompter::input(const QString &prompt, const QString &title,
                                const QString &defaultText, bool secret)
{
    m_shown.append({Kind::Input, prompt, title, Icon::None, {}, Button::None, defaultText, secret,
                    {}});
    const QVariant answer = takeAnswer();
    if (answer.typeId() == QMetaType::QString)
        return answer.toString();
    if (answer.typeId() == QMetaType::Void)
        return defaultText;
    return {}; // cancelled
}

QString ScriptedPrompter::openFile(const QString &title, const QString &filter,
                                   const QString &lastChoice)
{
    m_shown.append(
        {Kind::OpenFile, {}, title, Icon::None, {}, Button::None, lastChoice, false, filter});
    const QVariant answer = takeAnswer();
    return answer.typeId() == QMetaType::QString ? answer.toString() : QString();
}

QString ScriptedPrompter::chooseFolder(const QString &title, const QString &startFolder)
{
    m_shown.append(
        {Kind::ChooseFolder, {}, title, Icon::None, {}, Button::None, startFolder, false, {}});
    const QVariant answer = takeAnswer();
    return answer.typeId() == QMetaType::QString ? answer.toString() : QString();
}
