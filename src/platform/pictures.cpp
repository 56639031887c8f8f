#include "pictures.h"

#include <QApplication>
#include <QHash>

QIcon standardPicture(QStyle::StandardPixmap which)
{
    static QHash<int, QIcon> read;
    const auto found = read.constFind(which);
    if (found != read.cend())
        return *found;
    return *read.insert(which, QApplication::style()->standardIcon(which));
}
