#pragma once

#include <QString>

// The line under a grid of found rows: "N Kayıt bulundu !!!".
inline QString countLine(qsizetype rows)
{
    return QString::number(rows) + QStringLiteral(" Kayıt bulundu !!!");
}
