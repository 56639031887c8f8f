#pragma once

#include <QString>

class Database;
class Prompter;

enum class ColumnCheck
{
    Passed,    // all nine attachment columns are there (some perhaps just added)
    Reported,  // a probe failed for another reason; its error was shown and start-up goes on
    EndProgram // the user refused a column, or it could not be added
};

// Probes the nine attachment columns of DOSYALAR in slot order and, with the user's consent,
// adds the first missing one and checks again from the first.
ColumnCheck PdfPathKontrols(const Database &db, Prompter &prompter);
ColumnCheck Pdfpath_field_olustur(const Database &db, Prompter &prompter, const QString &column);
