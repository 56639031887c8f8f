#pragma once

#include "platform/database.h"

#include <QStringList>

class SqlDialect;

// What the four filter lists and the archive check box of the main list say.
struct ListFilter
{
    QString year;   // working year, e.g. "2010"
    QString window; // "Son 30 gün", "Son 60 gün" or "Tüm yıl"
    bool showArchived = false;
    QString sortKey;   // one of sortKeys()
    QString direction; // "Büyükten Küçüğe" or "Küçükten Büyüğe"
};

QStringList dateWindows();
QStringList sortKeys();
QStringList sortDirections();

// The main list statement: the declaration list head narrowed by the filter.
Statement listStatement(const SqlDialect &dialect, const ListFilter &filter);
