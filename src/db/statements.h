#pragma once

#include "platform/database.h"

class SqlDialect;

// The declaration list head: the columns of the main list and of the search results, and the
// joins. Ends in a blank, ready for a WHERE clause.
QString declarationListHead(const SqlDialect &dialect);

// One row per item line of a declaration, with its header values, lookup names and the nine
// attachment columns; keyed by DOSYAID, the key bound as text exactly as given.
Statement detailStatement(const SqlDialect &dialect, const QString &dosyaId);
