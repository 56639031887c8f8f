/*
 * Builds the texts of a declaration's mail or report: the label and value-column lists in matching
 * order, the subject line and the HTML body. declarationBodyHtml pairs each label with the value
 * at the same index and escapes both, then adds the stored-path, goods-description and tariff-code
 * sections.
 */
#include "declarationbody.h"

using namespace Qt::StringLiterals;

QStringList declarationLabels()
{
    return {u"Referans No :"_s,  u"Tescil No :"_s,       u"Gönderen / İhracatçı :"_s,
            u"Alıcı:"_s,         u"Banka Adı:"_s,        u"Çıkış Ülke Adı : "_s,
            u"Rejim Adı : "_s,   u"Gümrük Adı : "_s,     u"Fatura Tutarı :"_s,
            u"Fatura ADK : "_s,  u"Kap Adedi : "_s,      u"Brüt Ağırlık : "_s,
            u"Net Ağırlık : "_s, u"Beyanname Tarihi :"_s};
}

QStringList declarationValueColumns()
{
    return {u"REFERANSNUMARASI"_s, u"TESCILNO"_s,     u"GONDERICI_ADI"_s, u"ALICI_ADI"_s,
            u"BANKAADI"_s,         u"CIKISULKEADI"_s, u"REJIMADI"_s,      u"GUMRUKADI"_s,
            u"FATURATUTARI"_s,     u"FATURADK"_s,     u"KAPADEDI"_s,      u"BRUTAGIRLIK"_s,
            u"NETAGIRLIK"_s};
}

QString declarationSubject(const QString &fileNumber)
{
    return fileNumber + u"   Dosya Numaralı Arşiv Bilgisi !!!"_s;
}

QString htmlEscaped(const QString &text)
{
    QString escaped = text.toHtmlEscaped(); // &, <, > and "
    // toHtmlEscaped does not touch the apostrophe, so it is written as an entity here.
    escaped.replace(u'\'', u"&#39;"_s);
    return escaped;
}

QString declarationBodyHtml(const DeclarationSummary &summary)
{
    const QStringList labels = declarationLabels();
    QStringList lines;
    // values.value(i) yields an empty string past the end of the list, so a short list still gives
    // all fourteen labelled lines.
    for (qsizetype i = 0; i < labels.size(); ++i)
        lines.append(u"<font color=red><b>"_s + htmlEscaped(labels.at(i)) + u"</b></font>  "_s +
                     htmlEscaped(summary.values.value(i)));
    QString body = lines.join(u"<br>"_s);

    // Each section puts three line breaks before its heading; an empty list still shows the
    // heading.
    const auto section = [&body](const QString &heading, const QStringList &entries) {
        body += u"<br><br><br><font color=red><b>"_s + htmlEscaped(heading) + u"</b></font>"_s;
        for (const QString &entry : entries)
            body += u"<br>"_s + htmlEscaped(entry);
    };
    section(u"Veri Tabanındaki Dosya Yer  ve Adları :"_s, summary.paths);
    section(u"Kap Eşya Tanımı : "_s, summary.descriptions);
    section(u"G T I P : "_s, summary.tariffCodes);
    return body;
}
