/*
 * Tests PdfPathKontrols, which checks that the nine attachment columns Pdfpath through Pdfpath9
 * exist on DOSYALAR and returns Passed, EndProgram or Reported. The database observer records each
 * statement the check sends. ScriptedPrompter answers each box from a queue set beforehand and
 * keeps the text, title, icon and buttons of every box for comparison. A CustomsFixture built with
 * a number has that many slot columns, so a fixture of 7 lacks Pdfpath8 and Pdfpath9.
 */
#include "customsfixture.h"
#include "db/attachmentcolumns.h"
#include "scriptedprompter.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The title expected on the question, refusal and failure boxes, compared exactly.
const QString kTitle = u"Veri Tabanı İşlemleri !!!"_s;

// The exact text asked for a missing column, including its line break and spacing; the comparisons
// are character for character.
QString question(const QString &column)
{
    return u"Sunucu bilgisayarda "_s + column +
           u" dosyasının uzantısı kaydedilecek alan bulunamadı !!!! \r\n Pdf dosyasının uzantısı "
           u"kaydedilecek alan oluşturtmak istiyormusunuz !!!"_s;
}

// The exact text of the box shown after a column has been added.
QString added(const QString &column)
{
    return u"Sunucu bilgisayarda "_s + column +
           u" dosyasının uzantısı kaydedilecek alan oluşturuldu !!!! "_s;
}

// A SELECT naming a column that does not exist fails, so the result's truth value tells whether
// the column is present; LIMIT 1 keeps the read small.
bool hasColumn(CustomsFixture &customs, const QString &column)
{
    return bool(customs.db().query(u"SELECT "_s + column + u" FROM DOSYALAR LIMIT 1"_s));
}

} // namespace

class TestAttachmentColumns : public QObject
{
    Q_OBJECT

private slots:
    // With every column present, the check sends exactly nine probes, one per slot in slot order,
    // each reading ten rows. It sends nothing else and shows no box.
    void allPresentIsNineProbesAndNoBox()
    {
        CustomsFixture customs;
        QVERIFY(customs.ok());
        QStringList statements;
        customs.db().setObserver(
            [&](const QString &sql, const QVariantList &) { statements.append(sql); });
        ScriptedPrompter prompter;
        QCOMPARE(PdfPathKontrols(customs.db(), prompter), ColumnCheck::Passed);
        QVERIFY(prompter.shown().isEmpty());
        QStringList expected;
        for (const QString &column :
             {u"Pdfpath"_s, u"Pdfpath2"_s, u"Pdfpath3"_s, u"Pdfpath4"_s, u"Pdfpath5"_s,
              u"Pdfpath6"_s, u"Pdfpath7"_s, u"Pdfpath8"_s, u"Pdfpath9"_s})
            expected.append(u"SELECT "_s + column + u" FROM DOSYALAR LIMIT 10"_s);
        QCOMPARE(statements, expected);
    }

    // The same probe in the SQL Server dialect uses TOP where the fixture's dialect uses LIMIT.
    void theSqlServerProbeText()
    {
        QCOMPARE(SqlServerDialect().selectTop(10, u"Pdfpath5"_s, u"DOSYALAR"_s),
                 u"SELECT TOP 10 Pdfpath5 FROM DOSYALAR"_s);
    }

    void missingColumnsAreAddedOneByOne_data()
    {
        QTest::addColumn<int>("present");
        QTest::newRow("one missing") << 8;
        QTest::newRow("two missing") << 7;
    }
    // For 7 present columns, slots 8 and 9 are missing. Each missing slot gets a question, an
    // ALTER and an "added" box before the next slot is asked, so the texts come in question and
    // added pairs.
    void missingColumnsAreAddedOneByOne()
    {
        QFETCH(int, present);
        CustomsFixture customs(present);
        QVERIFY(customs.ok());
        QStringList alters;
        customs.db().setObserver([&](const QString &sql, const QVariantList &) {
            if (sql.startsWith(u"ALTER"_s))
                alters.append(sql);
        });
        ScriptedPrompter prompter;
        // One Yes is queued for each missing slot; with 8 present, slot 9 alone takes one.
        for (int column = present + 1; column <= 9; ++column)
            prompter.answerNext(Button::Yes);
        QCOMPARE(PdfPathKontrols(customs.db(), prompter), ColumnCheck::Passed);

        QStringList expectedTexts;
        QStringList expectedAlters;
        for (int slot = present + 1; slot <= 9; ++slot) {
            const QString column = u"Pdfpath"_s + QString::number(slot);
            expectedTexts << question(column) << added(column);
            expectedAlters << u"ALTER TABLE DOSYALAR ADD  "_s + column + u" NVARCHAR(255)"_s;
            QVERIFY(hasColumn(customs, column));
        }
        QCOMPARE(prompter.texts(), expectedTexts);
        QCOMPARE(alters, expectedAlters);
        // The first box is the Yes/No question, shown without an icon; the second box, the added
        // notice, carries the information icon.
        const auto ask = prompter.messages().at(0);
        QCOMPARE(ask.title, kTitle);
        QCOMPARE(ask.icon, Icon::None);
        QCOMPARE(ask.buttons, Buttons(Button::Yes | Button::No));
        QCOMPARE(prompter.messages().at(1).icon, Icon::Information);
    }

    // With no slot column present, Pdfpath is asked first. The queued answers are Yes to its
    // question, Ok to its added box and No to the Pdfpath2 question, which makes the third text
    // the second question.
    void theFirstColumnMissingIsAskedFirst()
    {
        CustomsFixture customs(0);
        QVERIFY(customs.ok());
        ScriptedPrompter prompter;
        prompter.answerNext(Button::Yes);
        prompter.answerNext(Button::Ok);
        prompter.answerNext(Button::No);
        QCOMPARE(PdfPathKontrols(customs.db(), prompter), ColumnCheck::EndProgram);
        QCOMPARE(prompter.texts().first(), question(u"Pdfpath"_s));
        QCOMPARE(prompter.texts().at(2), question(u"Pdfpath2"_s));
        // Added before the refusal, it stays.
        QVERIFY(hasColumn(customs, u"Pdfpath"_s));
        QVERIFY(!hasColumn(customs, u"Pdfpath2"_s));
    }

    // Refusing the first question, here for Pdfpath3, yields exactly two boxes: the question and a
    // critical box with the same title. No column is added.
    void refusalEndsTheProgram()
    {
        CustomsFixture customs(2);
        QVERIFY(customs.ok());
        ScriptedPrompter prompter;
        prompter.answerNext(Button::No);
        QCOMPARE(PdfPathKontrols(customs.db(), prompter), ColumnCheck::EndProgram);
        QCOMPARE(prompter.texts(),
                 (QStringList{question(u"Pdfpath3"_s),
                              u"Sunucu bilgisayarda Pdfpath3 dosyasının uzantısı kaydedilecek alan "
                              u"bulunamadığı için programa girilemiyor !!!! "_s}));
        QCOMPARE(prompter.messages().last().icon, Icon::Critical);
        QCOMPARE(prompter.messages().last().title, kTitle);
        QVERIFY(!hasColumn(customs, u"Pdfpath3"_s));
    }

    // Three columns present, so Pdfpath4 is asked; the Yes is given but the ALTER cannot change
    // the database.
    void aFailingAlterEndsTheProgram()
    {
        CustomsFixture customs(3);
        QVERIFY(customs.ok());
        // The connection may read but no longer change the database.
        QVERIFY(customs.db().execute(u"PRAGMA query_only = 1"_s));
        ScriptedPrompter prompter;
        prompter.answerNext(Button::Yes);
        QCOMPARE(PdfPathKontrols(customs.db(), prompter), ColumnCheck::EndProgram);
        QCOMPARE(prompter.texts().last(),
                 u"Sunucu bilgisayarda Pdfpath4 dosyasının uzantısı kaydedilecek alan "
                 u"oluşturulamadı. Tovarmesk firması ile irtibata geçin !!!! "_s);
        QCOMPARE(prompter.messages().last().icon, Icon::Critical);
    }

    // With DOSYALAR renamed, the first probe fails on a missing table. The check reports this in
    // one Ok box that carries the database's own message, and returns Reported rather than
    // EndProgram.
    void anUnexpectedErrorIsShownAndStartUpGoesOn()
    {
        CustomsFixture customs;
        QVERIFY(customs.ok());
        QVERIFY(customs.db().execute(u"ALTER TABLE DOSYALAR RENAME TO DOSYALAR_ESKI"_s));
        ScriptedPrompter prompter;
        QCOMPARE(PdfPathKontrols(customs.db(), prompter), ColumnCheck::Reported);
        QCOMPARE(prompter.messages().size(), 1);
        const auto box = prompter.messages().first();
        QCOMPARE(box.text, u"no such table: DOSYALAR"_s);
        QCOMPARE(box.title, u"1"_s);
        QCOMPARE(box.icon, Icon::None);
        QCOMPARE(box.buttons, Buttons(Button::Ok));
    }
};

// Runs without a GUI application; every box goes to the scripted prompter.
QTEST_GUILESS_MAIN(TestAttachmentColumns)
#include "tst_attachmentcolumns.moc"
