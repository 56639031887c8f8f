#pragma once

// Whether only the file's owner may read and write it (a file that holds a password). Wine keeps
// no access list of a file's own: it answers from the Linux file's mode and lets a list set on
// it go, so there the Windows build's lists cannot be seen and only Windows itself checks them.

#include "hostpath.h"
#include "platform/fileops.h"

#include <QTest>

#define VERIFY_OWNER_ONLY(path)                                                                \
    do {                                                                                       \
        if (!underWine())                                                                      \
            QVERIFY2(isOwnerOnly(path), qPrintable(QStringLiteral("readable by others: ") +    \
                                                   (path)));                                   \
    } while (false)
