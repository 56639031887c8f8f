/*
 * Checks, builds and words the mail of a declaration. mailRefusal is the check to run before
 * composeMail; it returns the first problem as text and "" when there is none. composeMail fills
 * the client's fresh item from the request, taking the HTML body from mailBody. pageSummary turns
 * the detail statement's rows into the summary that the body is made from. mailSentMessage gives
 * the text shown once sending is done.
 */
#include "mailing.h"

#include "archive/archivelayout.h"
#include "platform/resultset.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

QString mailRefusal(const MailRequest &request)
{
    if (request.storedPaths.isEmpty())
        return u"Veri Tabanındaki Dosya Yeri ve Adı Listesi boş geçilemez !!"_s;
    for (const QString &line : request.storedPaths) {
        // Trimmed so that the file checked here is the same one that composeMail attaches.
        const QString path = line.trimmed();
        if (!QFileInfo(path).isFile())
            return u"Veri Tabanındaki Dosya Yeri ve Adı Listesindeki "_s + path +
                   u" isimli dosya bulunamadı  !!"_s;
    }
    // With the defaults (show true, send false) this passes; it refuses only when the caller
    // clears both flags.
    if (!request.send && !request.show)
        return u"Mail Kontrol Alanlarının ikisi birden işaretsiz olamaz !!"_s;
    // Only sending needs a recipient and a subject; a request that only shows the mail may leave
    // both empty.
    if (request.send && (request.subject.isEmpty() || request.to.isEmpty()))
        return u"Otomatik Mail Atmak için (Kime & Başlık & Attachement ) Dolu olması lazım !!"_s;
    return {};
}

QString mailBody(const DeclarationSummary &summary)
{
    return declarationBodyHtml(summary);
}

Result<MailItem *> composeMail(MailClient &client, const MailRequest &request)
{
    // This replaces any item the client made before. The pointer returned below points into the
    // client and stays valid until the next createItem.
    MailItem &item = client.createItem();
    item.to = request.to;
    item.cc = request.cc;
    item.bcc = request.bcc;
    item.subject = request.subject;
    for (const QString &line : request.storedPaths) {
        // Stops at the first file that cannot be added; the item keeps the attachments already
        // added.
        if (Status added = client.addAttachment(item, line.trimmed()); !added)
            return added.failure();
    }
    item.htmlBody = mailBody(request.summary);
    return &item;
}

DeclarationSummary pageSummary(const ResultSet &detail)
{
    // In the page's Turkish forms (1.234,50), whatever the machine's own.
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    DeclarationSummary summary;
    // Values come from row 0 in the order of declarationValueColumns, and the date follows as the
    // last value, empty when it is invalid.
    for (const QString &column : declarationValueColumns())
        summary.values.append(cellText(detail.value(0, column), turkish));
    const QDate date = declarationDate(detail);
    summary.values.append(date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString());
    summary.paths = storedPaths(detail);
    // One description and one tariff code per row, so both lists have rowCount entries in row
    // order.
    for (qsizetype row = 0; row < detail.rowCount(); ++row) {
        summary.descriptions.append(cellText(detail.value(row, u"KAPESYATANIMI"_s), turkish));
        summary.tariffCodes.append(cellText(detail.value(row, u"GTIP"_s), turkish));
    }
    return summary;
}

QString mailSentMessage(const QString &copyProblem)
{
    QString text = u"Mail atma işlemi tamamlandı !!!"_s;
    // An empty copyProblem means either that the copy was kept or that no copy was asked for.
    if (!copyProblem.isEmpty())
        text += u"\r\nGönderilen mailin kopyası saklanamadı: "_s + copyProblem;
    return text;
}
