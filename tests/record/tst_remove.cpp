/*
 * Tests the remove button of the record page (Cmdsil), which takes the last archived PDF of
 * declaration 2010/000045 off its record and off the disk. Each test builds a RecordFixture and
 * writes the archive files and their slot columns through openWithArchived. It then sets up the
 * list LstPath, queues answers in the fixture's prompter and clicks. Afterwards it compares the
 * boxes shown, the UPDATE statements caught by UpdateLog, the slot values, the files left and the
 * rows listed. Snapshots and logs are taken after the page is open, so they reflect only what the
 * click does.
 */
#include "db/customsschema.h"
#include "recordfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Id of the single declaration each test adds and opens; slot reads through f.customs use it too.
constexpr int kId = 1;
// Title every box of the remove section carries, trailing space included; verifyBox compares it
// exactly.
const QString kTitle = u"Silme Bölümü "_s;
// The box texts below are compared whole, so any change of wording, spacing or punctuation in the
// page fails these tests.
const QString kRemoveLastFirst = u"İlk önce En Son girilen dosyayı silmelisiniz !!"_s;
const QString kChoose = u"Veri Tabanındaki Dosya Yeri ve Adını listeden seçiniz !!"_s;
const QString kSure = u"Silmek istediğinizden eminmisiniz ( Arşiv pdf de silinecek )!!!"_s;
const QString kSureWithoutFile = u"Silinecek dosya bulunamadı.Arşiv pdf silinmeden kayıdı silmek "
                                 u"istediğinizden eminmisiniz !!!"_s;
const QString kDone = u"Silme işlemi yapıldı.."_s;
const QString kFailed = u"Hata olustu , Kayıt silinemedi.."_s;

// March 2010, the month of the declaration's date; names are appended to this path with no
// separator added.
QString month(const RecordFixture &f)
{
    return f.monthFolder(u"2010"_s, u"03"_s);
}

// Declaration 2010/000045 with `names` archived in its month folder, in slot order; its page open.
// Returns the archived paths.
QStringList openWithArchived(RecordFixture &f, const QStringList &names)
{
    // The folder is made first so that the archive files can be written into it.
    QDir().mkpath(month(f));
    QVariantMap columns;
    QStringList paths;
    // Slots are numbered from 1: the name at index 0 fills attachmentColumn(1), and three names
    // fill slots 1 to 3. Each file's content is its own path in UTF-8, so a later byte comparison
    // shows that the file was left untouched.
    for (int slot = 1; slot <= names.size(); ++slot) {
        const QString path = month(f) + names.at(slot - 1);
        RecordFixture::write(path, path.toUtf8());
        columns.insert(attachmentColumn(slot), path);
        paths.append(path);
    }
    // The declaration is added with its slot columns already filled, and only then is the page
    // opened, so the list is filled from them.
    f.customs.addDeclaration(kId, 2010, 45, sqlDate({2010, 3, 15}), 1, columns);
    f.open(kId);
    return paths;
}

// The names nextArchiveName gives after 0, 1, … count-1 stored files, in that order; a count of 0
// gives an empty list.
QStringList archiveNames(int count)
{
    QStringList names;
    for (int stored = 0; stored < count; ++stored)
        names.append(nextArchiveName(u"2010"_s, u"000045"_s, stored));
    return names;
}

// All slots of the record, taken before a click and compared after it to show that nothing in the
// record changed.
QVariantList slotValues(RecordFixture &f)
{
    return f.customs.slotValues(kId);
}

// Collects the UPDATE statements the page runs from now on.
struct UpdateLog
{
    // Installs a database observer; only statements that start with "update", in any letter case,
    // are kept together with their bound values.
    explicit UpdateLog(Database &db)
    {
        db.setObserver([this](const QString &sql, const QVariantList &values) {
            if (sql.startsWith(u"update"_s, Qt::CaseInsensitive))
                statements.append({sql, values});
        });
    }
    QList<Statement> statements;
};

void verifyBox(const ScriptedPrompter::Shown &box, const QString &text, Icon icon,
               Buttons buttons = Button::Ok)
{
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, kTitle);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, buttons);
}

} // namespace

class TestRemove : public QObject
{
    Q_OBJECT

private slots:
    // Cases where the button refuses: a row other than the last, no current row, the last row
    // current but not selected, or an empty list. Only the empty list answers with kChoose instead
    // of kRemoveLastFirst.
    void onlyTheLastMayGo_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("row");       // -1: none
        QTest::addColumn<bool>("deselect"); // the row stays current but is not selected
        QTest::addColumn<QString>("message");
        QTest::newRow("first of two") << 2 << 0 << false << kRemoveLastFirst;
        QTest::newRow("none of two") << 2 << -1 << false << kRemoveLastFirst;
        QTest::newRow("last current, not selected") << 2 << 1 << true << kRemoveLastFirst;
        QTest::newRow("empty list") << 0 << -1 << false << kChoose;
    }
    // A refusal shows exactly one information box and touches nothing: no update runs, slots,
    // files and list all stay as they were.
    void onlyTheLastMayGo()
    {
        QFETCH(int, stored);
        QFETCH(int, row);
        QFETCH(bool, deselect);
        QFETCH(QString, message);
        RecordFixture f;
        QVERIFY(f.ok());
        const QStringList paths = openWithArchived(f, archiveNames(stored));
        auto *list = f.child<QListWidget>(u"LstPath"_s);
        if (row >= 0)
            list->setCurrentRow(row);
        if (deselect)
            list->clearSelection();
        const QVariantList before = slotValues(f);
        // Made after the rows were set and the snapshot was taken, so it only catches what the
        // click runs.
        UpdateLog log(f.db);

        f.click(u"Cmdsil"_s);
        QCOMPARE(f.prompter.messages().size(), 1);
        verifyBox(f.prompter.messages().first(), message, Icon::Information);
        QVERIFY(log.statements.isEmpty());
        QCOMPARE(slotValues(f), before);
        for (const QString &path : paths)
            QVERIFY(QFile::exists(path));
        QCOMPARE(f.listed(), paths);
    }

    // The column for slot n is PdfPath for slot 1 and PdfPathn otherwise, for example PdfPath3 for
    // slot 3, up to slot nine.
    void removesTheLast_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("column");
        QTest::newRow("only one") << 1 << u"PdfPath"_s;
        QTest::newRow("third of three") << 3 << u"PdfPath3"_s;
        QTest::newRow("ninth of nine") << 9 << u"PdfPath9"_s;
    }
    void removesTheLast()
    {
        QFETCH(int, stored);
        QFETCH(QString, column);
        RecordFixture f;
        QVERIFY(f.ok());
        const QStringList paths = openWithArchived(f, archiveNames(stored));
        f.selectLast();
        UpdateLog log(f.db);
        f.prompter.answerNext(Button::Yes);

        // First a critical Yes/No box defaulting to No, then the done box. One update empties the
        // column only where both the id, bound as the string "1", and the old path still match.
        f.click(u"Cmdsil"_s);
        const auto boxes = f.prompter.messages();
        QCOMPARE(boxes.size(), 2);
        verifyBox(boxes.at(0), kSure, Icon::Critical, Button::Yes | Button::No);
        QCOMPARE(boxes.at(0).defaultButton, Button::No);
        verifyBox(boxes.at(1), kDone, Icon::Information);
        QCOMPARE(log.statements.size(), 1);
        // The two spaces before "=" are part of the compared statement.
        QCOMPARE(log.statements.first().sql, u"update DOSYALAR set "_s + column +
                                                 u"  = '' WHERE DOSYAID = ? AND "_s + column +
                                                 u" = ?"_s);
        QCOMPARE(log.statements.first().values, (QVariantList{u"1"_s, paths.last()}));

        // The slot must hold an empty string, not NULL.
        const QVariant cleared = f.customs.slot(kId, stored);
        QVERIFY(!cleared.isNull());
        QCOMPARE(cleared.toString(), QString());
        QVERIFY(!QFile::exists(paths.last()));
        // With one file stored, first(0) is empty, so nothing stays listed and no other file is
        // checked.
        for (const QString &path : paths.first(stored - 1))
            QCOMPARE(RecordFixture::bytes(path), path.toUtf8());
        QCOMPARE(f.listed(), paths.first(stored - 1));
        QCOMPARE(f.text(u"txtKaydedilecekDokumanYer"_s), paths.last());
    }

    // Answering No shows only kSure, and then nothing is run or changed.
    void answeringNoChangesNothing()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        const QStringList paths = openWithArchived(f, archiveNames(2));
        f.selectLast();
        const QVariantList before = slotValues(f);
        UpdateLog log(f.db);
        f.prompter.answerNext(Button::No);

        f.click(u"Cmdsil"_s);
        QCOMPARE(f.prompter.texts(), QStringList{kSure});
        QVERIFY(log.statements.isEmpty());
        QCOMPARE(slotValues(f), before);
        QVERIFY(QFile::exists(paths.last()));
        QCOMPARE(f.listed(), paths);
    }

    void missingFileAsksAgain_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::newRow("yes clears the record") << Button::Yes;
        QTest::newRow("no keeps it") << Button::No;
    }
    // The last file is deleted and the page reopened, so the page is filled knowing it is gone.
    // Yes to kSure leads to kSureWithoutFile, and the second answer decides whether slot 2 is
    // emptied; the first file stays either way.
    void missingFileAsksAgain()
    {
        QFETCH(Button, answer);
        RecordFixture f;
        QVERIFY(f.ok());
        const QStringList paths = openWithArchived(f, archiveNames(2));
        // Gone before the page was filled: the page shows what it found.
        QVERIFY(QFile::remove(paths.last()));
        f.open(kId);
        f.selectLast();
        const QVariantList before = slotValues(f);
        // Answers are used in the order queued: the first for kSure, the second for
        // kSureWithoutFile.
        f.prompter.answerNext(Button::Yes);
        f.prompter.answerNext(answer);

        f.click(u"Cmdsil"_s);
        const auto boxes = f.prompter.messages();
        QCOMPARE(boxes.size(), answer == Button::Yes ? 3 : 2);
        verifyBox(boxes.at(1), kSureWithoutFile, Icon::Critical, Button::Yes | Button::No);
        QCOMPARE(boxes.at(1).defaultButton, Button::No);
        QVERIFY(QFile::exists(paths.first()));
        if (answer == Button::No) {
            QCOMPARE(slotValues(f), before);
            QCOMPARE(f.listed(), paths);
            return;
        }
        verifyBox(boxes.at(2), kDone, Icon::Information);
        QCOMPARE(f.customs.slot(kId, 2).toString(), QString());
        QCOMPARE(f.customs.slot(kId, 1).toString(), paths.first());
        QCOMPARE(f.listed(), paths.first(1));
    }

    // Nothing may be run, or nothing is run, for the record: the file stays with it.
    void recordThatCannotBeClearedKeepsItsFile_data()
    {
        // Columns: the name stored in slot 2, whether the database refuses updates, and how many
        // UPDATE statements are expected to be run.
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<bool>("failUpdates");
        QTest::addColumn<int>("statements");
        QTest::newRow("update refused") << u"2010_000045_2.pdf"_s << true << 1;
        QTest::newRow("no slot in the name") << u"2010_000045_x.pdf"_s << false << 0;
        QTest::newRow("slot zero") << u"2010_000045_0.pdf"_s << false << 0;
        // Its name points at the first slot, which holds another PDF.
        QTest::newRow("name without its slot") << u"belge.pdf"_s << false << 1;
        // Its name points at the third slot, which is empty: it is not cleared there.
        QTest::newRow("name of another slot") << u"2010_000045_3.pdf"_s << false << 1;
    }
    void recordThatCannotBeClearedKeepsItsFile()
    {
        QFETCH(QString, lastName);
        QFETCH(bool, failUpdates);
        QFETCH(int, statements);
        RecordFixture f;
        QVERIFY(f.ok());
        // Slot 1 gets the first archive name, and slot 2 gets the case's name.
        const QStringList paths = openWithArchived(f, {archiveNames(1).first(), lastName});
        if (failUpdates)
            f.failUpdates();
        f.selectLast();
        const QVariantList before = slotValues(f);
        UpdateLog log(f.db);
        f.prompter.answerNext(Button::Yes);

        f.click(u"Cmdsil"_s);
        const auto boxes = f.prompter.messages();
        QCOMPARE(boxes.size(), 2);
        verifyBox(boxes.at(1), kFailed, Icon::Information);
        // An update the database refuses still counts, since the log records what was run, not
        // what succeeded.
        QCOMPARE(log.statements.size(), statements);
        QCOMPARE(slotValues(f), before);
        for (const QString &path : paths)
            QCOMPARE(RecordFixture::bytes(path), path.toUtf8());
        QCOMPARE(f.listed(), paths);
    }

    // The driver's row count is not the outcome: the slot read back is.
    void removalWithoutRowCountReadsTheSlotBack()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        const QStringList paths = openWithArchived(f, archiveNames(2));
        // The driver reports no affected rows here, yet the page still reaches kDone by reading
        // slot 2 back.
        f.hideRowCounts();
        f.selectLast();
        f.prompter.answerNext(Button::Yes);

        f.click(u"Cmdsil"_s);
        QCOMPARE(f.prompter.texts(), (QStringList{kSure, kDone}));
        QCOMPARE(f.customs.slot(kId, 2).toString(), QString());
        QVERIFY(!QFile::exists(paths.last()));
        QCOMPARE(f.listed(), paths.first(1));
    }

    // The file turns read-only after its slot was emptied: it stays, and its slot gets it back.
    // Where even that fails, the box names the file that now has no record.
    void fileThatFailsToGoGetsItsSlotBack_data()
    {
        QTest::addColumn<bool>("putBackFails");
        QTest::newRow("slot refilled") << false;
        QTest::newRow("refill refused") << true;
    }
    void fileThatFailsToGoGetsItsSlotBack()
    {
        QFETCH(bool, putBackFails);
        RecordFixture f;
        QVERIFY(f.ok());
        const QStringList paths = openWithArchived(f, archiveNames(2));
        const QString last = paths.last();
        // The observer empties no log: as slot 2 is cleared, the file is made read-only, so
        // deleting it afterwards fails. With putBackFails, every other update, including the one
        // that would refill the slot, is refused.
        f.db.setObserver([&](const QString &sql, const QVariantList &) {
            if (sql.startsWith(u"update DOSYALAR set PdfPath2  = ''"_s))
                QVERIFY(QFile::setPermissions(last, QFileDevice::ReadOwner));
            else if (sql.startsWith(u"update"_s) && putBackFails)
                f.failUpdates();
        });
        f.selectLast();
        f.prompter.answerNext(Button::Yes);

        f.click(u"Cmdsil"_s);
        const auto boxes = f.prompter.messages();
        QCOMPARE(boxes.size(), 2);
        // The page's failure number is compared as it stands.
        QCOMPARE(boxes.at(1).failureNumber(), 70);
        QCOMPARE(RecordFixture::bytes(last), last.toUtf8());
        // The note follows a line break and is present only when the refill was refused, leaving
        // slot 2 empty while the file stays.
        const QString unrecorded =
            u"\r\n"_s + last +
            u"   isimli dosyanın kaydı silindi ama dosya silinemedi; dosya şu an kayıtsız "
            u"duruyor !!!"_s;
        QCOMPARE(boxes.at(1).text.endsWith(unrecorded), putBackFails);
        QCOMPARE(f.customs.slot(kId, 2).toString(), putBackFails ? QString() : last);
        QCOMPARE(f.customs.slot(kId, 1).toString(), paths.first());
    }

    // Read-only is not forced, and a record is never emptied for a file that then stays behind
    // (it would block its own slot's next name): nothing changes.
    void fileThatMayNotBeDeletedChangesNothing()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        // Three files, so slot 3 is at stake; the file is read-only before the click. The box's
        // title is the failure number instead of kTitle, so verifyBox is not used for it.
        const QStringList paths = openWithArchived(f, archiveNames(3));
        QVERIFY(QFile::setPermissions(paths.last(), QFileDevice::ReadOwner));
        f.selectLast();
        const QVariantList before = slotValues(f);
        UpdateLog log(f.db);
        f.prompter.answerNext(Button::Yes);

        f.click(u"Cmdsil"_s);
        const auto boxes = f.prompter.messages();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(1).title, u"70"_s);
        QVERIFY2(boxes.at(1).text.contains(paths.last()), qPrintable(boxes.at(1).text));
        QVERIFY(log.statements.isEmpty());
        QCOMPARE(slotValues(f), before);
        QCOMPARE(RecordFixture::bytes(paths.last()), paths.last().toUtf8());
        QCOMPARE(f.listed(), paths);
    }
};

// QTEST_MAIN supplies main: it creates the application and runs every private slot, each _data
// slot feeding its rows to the test of the same name.
QTEST_MAIN(TestRemove)
#include "tst_remove.moc"
