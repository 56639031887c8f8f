#pragma once

#include <Qt>

// A window that belongs to the window that opened it (given as its parent) and stays in front of
// it. It is a dialog to the window system: on X11 only a dialog's parent becomes its
// WM_TRANSIENT_FOR, which keeps it above a main window the clerk clicks; on Windows the parent
// owns it. It keeps a normal window's title bar buttons and leaves its owner usable.
inline constexpr Qt::WindowFlags kOwnedWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
