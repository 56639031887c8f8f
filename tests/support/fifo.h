#pragma once

// A FIFO at `path` that nothing writes to: a reader that opens it and waits never comes back.

#include <QFile>
#include <QString>

#include <sys/stat.h>

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
