#pragma once

// Whether this system's collation knows the Turkish alphabet (ı before i, ş after s), which the
// program's sorting takes from it: Linux's ICU and Windows' NLS do; Wine's CompareStringEx, under
// which the Windows tests run here, sorts every locale alike.

#include "platform/resultsetmodel.h"

#include <QString>

inline bool systemCollatesTurkish()
{
    const QCollator collator = turkishCollator();
    return collator.compare(QStringLiteral("ılık"), QStringLiteral("ihlamur")) < 0 &&
           collator.compare(QStringLiteral("şeker"), QStringLiteral("sabun")) > 0 &&
           collator.compare(QStringLiteral("şeker"), QStringLiteral("tuz")) < 0;
}

#define SKIP_WITHOUT_TURKISH_COLLATION()                                                        \
    do {                                                                                       \
        if (!systemCollatesTurkish())                                                          \
            QSKIP("this system's collation has no Turkish order (Wine's CompareStringEx)");    \
    } while (false)
