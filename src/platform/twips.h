#pragma once

#include <QRect>

// Sizes and places are kept in twips (1/1440 inch) and become pixels at the screen's logical DPI.
int twips(int value);
QRect twipsRect(int left, int top, int width, int height);
