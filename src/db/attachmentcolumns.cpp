/*
 * Checks at start-up that DOSYALAR has its attachment columns, and adds a missing one if the user
 * agrees. PdfPathKontrols probes each slot with a small SELECT. When a probe fails, it matches the
 * error text to find which column is missing and hands that column to Pdfpath_field_olustur. That
 * function asks the user, runs ALTER TABLE and then calls PdfPathKontrols again. The two functions
 * call each other until every probe succeeds, the user refuses, an ALTER fails, or a probe fails
 * for some other reason.
 */
#include "attachmentcolumns.h"

#include "db/customsschema.h"
#include "platform/database.h"
#include "platform/prompter.h"

using namespace Qt::StringLiterals;

namespace {
QString title()
{
    return u"Veri Tabanı İşlemleri !!!"_s;
}
} // namespace

ColumnCheck PdfPathKontrols(const Database &db, Prompter &prompter)
{
    const SqlDialect &dialect = db.dialect();
    // Slots are probed in order, so the first failing slot decides what happens and later slots
    // are not probed on that pass.
    for (int slot = 1; slot <= 9; ++slot) {
        // selectTop keeps each probe to a few rows; only whether the column can be selected
        // matters, not the data.
        const auto probe = db.query(dialect.selectTop(10, attachmentColumn(slot), u"DOSYALAR"_s));
        if (probe)
            continue;
        // Only the database's own text for a missing column counts, matched exactly.
        const QString description = probe.failure().description;
        // The failing column is found by comparing the error text with every slot's expected
        // message, not by assuming it is the slot just probed.
        for (int missing = 1; missing <= 9; ++missing) {
            if (description == dialect.missingColumnMessage(attachmentColumn(missing)))
                return Pdfpath_field_olustur(db, prompter, attachmentColumn(missing));
        }
        // Any other failure (connection, rights, a message in another wording) is shown and
        // reported as Reported rather than ending the program.
        prompter.showFailure(probe.failure());
        return ColumnCheck::Reported;
    }
    return ColumnCheck::Passed;
}

ColumnCheck Pdfpath_field_olustur(const Database &db, Prompter &prompter, const QString &column)
{
    const Button answer = prompter.message(
        u"Sunucu bilgisayarda "_s + column +
            u" dosyasının uzantısı kaydedilecek alan bulunamadı !!!! \r\n"
            u" Pdf dosyasının uzantısı kaydedilecek alan oluşturtmak istiyormusunuz !!!"_s,
        title(), Icon::None, Button::Yes | Button::No, Button::Yes);
    if (answer != Button::Yes) {
        prompter.message(u"Sunucu bilgisayarda "_s + column +
                             u" dosyasının uzantısı kaydedilecek alan bulunamadığı için "
                             u"programa girilemiyor !!!! "_s,
                         title(), Icon::Critical, Button::Ok, Button::Ok);
        return ColumnCheck::EndProgram;
    }
    // The new column gets the same NVARCHAR(255) type that createCustomsSchema gives attachment
    // columns.
    const auto added = db.execute(u"ALTER TABLE DOSYALAR ADD  "_s + column + u" NVARCHAR(255)"_s);
    if (!added) {
        prompter.message(u"Sunucu bilgisayarda "_s + column +
                             u" dosyasının uzantısı kaydedilecek alan oluşturulamadı. Tovarmesk "
                             u"firması ile irtibata geçin !!!! "_s,
                         title(), Icon::Critical, Button::Ok, Button::Ok);
        return ColumnCheck::EndProgram;
    }
    prompter.message(u"Sunucu bilgisayarda "_s + column +
                         u" dosyasının uzantısı kaydedilecek alan oluşturuldu !!!! "_s,
                     title(), Icon::Information, Button::Ok, Button::Ok);
    // Re-probing from slot 1 finds the next missing column, so a table lacking three columns leads
    // to three prompts in slot order.
    return PdfPathKontrols(db, prompter);
}
