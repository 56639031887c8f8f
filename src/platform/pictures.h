#pragma once

#include <QIcon>
#include <QStyle>

// The style's standard picture, read once per run: a window opened for every search would
// otherwise decode the same images each time it is built.
QIcon standardPicture(QStyle::StandardPixmap which);
