#pragma once

#include <QString>
#include <QStringList>

// What a declaration's summary says, in the body of a mailed declaration and of an exported
// report alike: fourteen labelled values, then the stored paths, the goods descriptions and the
// tariff codes of its item lines. Texts are as the database gives them; the builder escapes them.
struct DeclarationSummary
{
    QStringList values; // the fourteen values, in the order of declarationLabels()
    QStringList paths;  // one line per stored path, with what the caller adds to it
    QStringList descriptions;
    QStringList tariffCodes;
};

// The fourteen labels, blanks included: "Referans No :" ... "Beyanname Tarihi :".
QStringList declarationLabels();
// The columns of the detail statement that give the first thirteen values, in label order; the
// fourteenth is the declaration date.
QStringList declarationValueColumns();

// "yyyy/nnnnnn   Dosya Numaralı Arşiv Bilgisi !!!": the subject of a declaration's mail.
QString declarationSubject(const QString &fileNumber);

// The HTML body: each label in red bold followed by two blanks and its value, the labelled lines
// joined by "<br>"; then the three sections, each a red bold heading after three line breaks and
// one "<br>" line per entry. Every value and entry is HTML-escaped: what shows is the text itself.
QString declarationBodyHtml(const DeclarationSummary &summary);

// `text` with &, <, > and quotes written as HTML entities.
QString htmlEscaped(const QString &text);
