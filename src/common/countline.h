#pragma once

#include <QString>

// The line under a grid of found rows: "N Kayıt bulundu !!!".
inline QString countLine(qsizetype rows)
{
    return QString::number(rows) + QStringLiteral(" Kayıt bulundu !!!");
}

// While a long list is still arriving: the rows so far, and that more are coming.
inline QString fillingCountLine(qsizetype rows)
{
    return QString::number(rows) + QStringLiteral(" Kayıt (yükleniyor...)");
}

// A list whose rows stopped arriving (the link was lost, or the fill was given up): the rows
// shown are not all.
inline QString incompleteCountLine(qsizetype rows)
{
    return QString::number(rows) + QStringLiteral(" Kayıt (liste eksik)");
}
