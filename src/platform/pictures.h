#pragma once

#include <QIcon>
#include <QStyle>

// The style's standard picture, read once per run: a window opened for every search would
// otherwise decode the same images each time it is built.
QIcon standardPicture(QStyle::StandardPixmap which);

// The same picture drawn at `size`: a style that has it only smaller (a 16-pixel drive) is
// scaled up, so that buttons side by side show pictures of one size.
QIcon standardPicture(QStyle::StandardPixmap which, const QSize &size);
