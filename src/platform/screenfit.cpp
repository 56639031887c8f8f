#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Windows 10 at 100 %: a 31-pixel title bar and 8-pixel borders (their resize margins
// included). Other window managers draw less, so a window sized by this fits under any of them.
constexpr QMargins kTypicalFrame(8, 31, 8, 8);

const QScreen *screenOf(const QWidget *window)
{
    // Not yet placed: it opens where the window it belongs to is.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved) && window->parentWidget())
        return window->parentWidget()->window()->screen();
    if (const QScreen *at = QGuiApplication::screenAt(window->frameGeometry().center()))
        return at;
    return window->screen();
}

} // namespace

QPoint placeInside(const QRect &wished, const QRect &area)
{
    QRect frame = wished;
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    return frame.topLeft();
}

bool isFramed(const QWidget *window)
{
    return window->isVisible() && window->frameGeometry() != window->geometry();
}

void moveFrameTo(QWidget *window, const QPoint &frameTopLeft)
{
    // A window's position is its frame's once the frame is known. Before that, an X11 window
    // manager takes it for the inside's and draws the title bar above it; Windows knows the
    // frame from the start.
    QPoint at = frameTopLeft;
#ifndef Q_OS_WIN
    if (!isFramed(window)) {
        const QMargins frame = frameAllowance(window);
        at += QPoint(frame.left(), frame.top());
    }
#endif
    window->move(at);
}

QRect availableArea(const QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameAllowance(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (!window->isVisible() || frame == inner)
        return kTypicalFrame;
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QSize roomOnScreen(const QWidget *window)
{
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return area.size().shrunkBy(frameAllowance(window));
}

QSize fittedSize(const QWidget *window, const QSize &size)
{
    return size.boundedTo(roomOnScreen(window));
}

void keepOnScreen(QWidget *window)
{
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    const QRect frame = isFramed(window) ? window->frameGeometry()
                                         : window->geometry().marginsAdded(frameAllowance(window));
    const QPoint place = placeInside(frame, area);
    if (place != frame.topLeft())
        moveFrameTo(window, place);
}

void placeOver(QWidget *window, const QWidget *over)
{
    const QRect area = availableArea(over && over->isVisible() ? over : window);
    if (area.isEmpty())
        return;
    QRect frame(QPoint(), window->size().grownBy(frameAllowance(window)));
    frame.moveCenter(over && over->isVisible() ? over->frameGeometry().center() : area.center());
    moveFrameTo(window, placeInside(frame, area));
}
