#pragma once

#include "platform/failure.h"

#include <QByteArray>
#include <QString>

// The whole of a regular file, links followed, of at most `maxBytes`. Anything else is refused
// at once and never waited on: a folder, a FIFO (which would wait for a writer), a device
// (/dev/zero never ends), a socket, a file larger than the limit. The failure names the file as
// `what` calls it ("Adres defteri dosyası"): "<what> bulunamadı: <path>" (53, or 76 when its
// folder is missing too), else "<what> okunamadı: <path> (<why>)" (70 when access is refused,
// else 75).
Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, const QString &what);
Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);
