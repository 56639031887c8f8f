#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Whether `window` has become the program's active window, waiting up to 5 s. QTest's own wait
// counts an owned window as active as soon as its owner is.
inline bool becameActive(const QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}
