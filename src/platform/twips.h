#pragma once

#include <QRect>

// Sizes and places are kept in twips (1/1440 inch), as the original system laid out its windows
// for 8-point MS Sans Serif. They become pixels at the screen's logical DPI, widened by how much
// wider this program's font is than that one, so that the texts that fitted there fit here.
int twips(int value);
QRect twipsRect(int left, int top, int width, int height);

// The factor twips() applies beyond the DPI: how many times wider the application font's
// characters are than those of 8-point MS Sans Serif, with a margin for the tighter texts.
qreal fontWidthRatio();
