/*
 * Gives out the style's standard icons from a cache that is filled on first request and emptied
 * when the application is about to quit. The sized form scales the cached picture, keeping its
 * proportions, when the style draws it at another size.
 */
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

QIcon standardPicture(QStyle::StandardPixmap which, const QSize &size)
{
    const QIcon icon = standardPicture(which);
    const QPixmap largest = icon.pixmap(size);
    // A null pixmap, or one already at `size`, returns the cached icon unchanged, with all its
    // sizes.
    if (largest.isNull() || largest.size() == size)
        return icon;
    return QIcon(largest.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
