#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Clerks work on 1366×768 screens with a task bar: every window opens inside what the screen
// leaves free, with its title bar and every control in reach.

// The free part of the screen the window is on, or will open on: its own once placed, else its
// parent window's, else the primary screen's. Task bars and docks are left out.
QRect availableArea(const QWidget *window);

// What the window manager puts around the window: the frame it has once shown, else a title bar
// and borders as large as those Windows draws.
QMargins frameAllowance(const QWidget *window);

// The largest size the window (its frame aside) may take and still show whole.
QSize roomOnScreen(const QWidget *window);

// Bounds `size` by the room on the window's screen.
QSize fittedSize(const QWidget *window, const QSize &size);

// Where a window frame wished at `frame` lies once moved into `area` no further than needed; one
// larger than the area keeps its top left corner, the title bar, in sight.
QPoint placeInside(const QRect &frame, const QRect &area);

// Whether the window manager has put its frame around the window.
bool isFramed(const QWidget *window);

// Moves the window so that its frame's top left corner is at `frameTopLeft`, also before the
// window is framed.
void moveFrameTo(QWidget *window, const QPoint &frameTopLeft);

// Moves the window, no further than needed, so that its frame lies inside the free part of its
// screen; a window larger than that keeps its title bar in sight.
void keepOnScreen(QWidget *window);

// Puts the window centred over `over` (on the screen when there is none), inside the free part
// of the screen.
void placeOver(QWidget *window, const QWidget *over);
