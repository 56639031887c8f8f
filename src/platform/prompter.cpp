#include "prompter.h"

#include <algorithm>

namespace {

// The text as far as `maxCharacters` and `maxLines` lines allow, ending in "…" where it was cut.
QString readableText(const QString &text, qsizetype maxCharacters, qsizetype maxLines)
{
    // Only the part that can be shown is looked at: the text may be megabytes long.
    qsizetype end = text.size();
    qsizetype lineBreaks = 0;
    const qsizetype scanned = std::min(text.size(), maxCharacters);
    for (qsizetype i = 0; i < scanned; ++i) {
        if (text.at(i) == u'\n' && ++lineBreaks == maxLines && i + 1 < text.size()) {
            end = i;
            break;
        }
    }
    if (end == text.size() && text.size() <= maxCharacters)
        return text;

    end = std::min(end, maxCharacters - 1); // room for the "…"
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    QStringView kept = QStringView(text).first(end);
    while (kept.endsWith(u'\r') || kept.endsWith(u'\n'))
        kept.chop(1);
    return kept.toString() + QChar(0x2026);
}

} // namespace

Button Prompter::message(const QString &text, const QString &title, Icon icon, Buttons buttons,
                         Button defaultButton)
{
    return showMessage(readableText(text, kMaxTextCharacters, kMaxTextLines),
                       readableText(title, kMaxTitleCharacters, 1), icon, buttons, defaultButton);
}

void Prompter::showFailure(const Failure &failure)
{
    message(failure.description, QString::number(failure.number), Icon::None, Button::Ok,
            Button::Ok);
}
