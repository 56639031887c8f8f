#pragma once

// A FIFO at `path` that nothing writes to: a reader that opens it and waits never comes back.
// A FIFO in a folder, like /dev/zero, is a Linux facility: the rows and tests that use them are
// left out on Windows (kSpecialFiles).

#include <QFile>
#include <QString>

#ifdef Q_OS_WIN
constexpr bool kSpecialFiles = false;
inline bool makeFifo(const QString &)
{
    return false;
}
#else
#include <sys/stat.h>

constexpr bool kSpecialFiles = true;
inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
#endif
