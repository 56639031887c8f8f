#include "twips.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Widths in pixels of 8-point MS Sans Serif at 96 dpi (its 13-pixel face): the capitals A–Z
// together, the small letters a–z together (their mean, 323 / 52 = 6.2, is what Windows rounds
// to its dialog base unit of 6) and the ten digits together. Each group is compared on its own:
// the small letters and digits of an outline font are wider against MS Sans Serif's than its
// capitals are, and the system's texts are mostly small letters and digits.
struct Reference
{
    QStringView characters;
    qreal width;
};
constexpr Reference kReferences[] = {
    {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 188},
    {u"abcdefghijklmnopqrstuvwxyz", 135},
    {u"0123456789", 60},
};
constexpr qreal kReferenceDpi = 96;
// A group's mean is a little short for the tightest texts of the original's layout: texts rich
// in the narrow letters i, ı, l, t (one or two pixels in MS Sans Serif, frequent in Turkish), a
// side button's caption with the padding Qt adds, six digits in the 500-twip id column. They
// need up to 5 % more.
constexpr qreal kMargin = 1.06;

qreal logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : kReferenceDpi;
}

} // namespace

qreal fontWidthRatio()
{
    // Measured at the screen's logical DPI, as the reference widths are scaled to below.
    const QFontMetricsF metrics(QGuiApplication::font());
    const qreal scale = logicalDpi() / kReferenceDpi;
    qreal ratio = 0;
    for (const Reference &reference : kReferences)
        ratio = std::max(ratio, metrics.horizontalAdvance(reference.characters.toString()) /
                                    (reference.width * scale));
    return ratio * kMargin;
}

int twips(int value)
{
    return qRound(value * logicalDpi() / 1440.0 * fontWidthRatio());
}

QRect twipsRect(int left, int top, int width, int height)
{
    const qreal scale = logicalDpi() / 1440.0 * fontWidthRatio();
    return {qRound(left * scale), qRound(top * scale), qRound(width * scale),
            qRound(height * scale)};
}
