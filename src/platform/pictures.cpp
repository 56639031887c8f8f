#include "pictures.h"

#include <QApplication>
#include <QHash>

QIcon standardPicture(QStyle::StandardPixmap which)
{
    static QHash<int, QIcon> read;
    if (read.isEmpty()) {
        // Icons belong to the application: none outlives it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { read.clear(); });
    }
    const auto found = read.constFind(which);
    if (found != read.cend())
        return *found;
    return *read.insert(which, QApplication::style()->standardIcon(which));
}
