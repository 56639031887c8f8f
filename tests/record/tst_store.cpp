/*
 * Tests storing a chosen scanned PDF into the archive slots of a customs declaration page, and the
 * checks and recovery around that store. Most tests build a RecordFixture, add and open
 * declaration 2010/000045, choose a scan from the inbox and click the store button
 * "cmdkaydetTasi". They then check the single message box the ScriptedPrompter recorded, the month
 * folder, the slot columns and the scan's bytes. Faults are injected mid-store through the
 * database observer, which runs on each SQL statement, or through file modes, clocks and size
 * limits held only around the click. verifyNoLoss is the shared invariant: the scan is never lost
 * and no unrecorded file is left behind.
 */
#include "db/customsschema.h"
#include "platform/clock.h"
#include "filesizelimit.h"
#include "recordfixture.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Declaration id used throughout; the raw SQL below matches it against DOSYAID.
constexpr int kId = 1;
// Box text expected after a successful store. The file number joins the year 2010 with the number
// 45 padded to six digits, giving 2010/000045.
const QString kStored = u"2010/000045 Dosya numaralı kaydın Kaydetme işlemi yapıldı.."_s;
// Box text expected after a failed store. Several tests append a second line to it, after "\r\n",
// naming what was left where.
const QString kNotStored =
    u"2010/000045 Dosya numaralı kaydın Kaydetme sırasında hata olustu,kaydedilemedi.."_s;

// Declaration 2010/000045 of 15.03.2010, its page open.
void openDeclaration(RecordFixture &f, const QVariantMap &extra = {})
{
    // Year 2010, number 45, dated 15.03.2010. The fifth argument is the one checksComeInOrder sets
    // to 0 for an empty page. `extra` adds or overrides row columns such as attachment slots or
    // DOSYAYIL/DOSYANO.
    f.customs.addDeclaration(kId, 2010, 45, sqlDate({2010, 3, 15}), 1, extra);
    // The row must exist before the page opens, so the page reads the extra columns.
    f.open(kId);
}

QString month(const RecordFixture &f)
{
    // March 2010's archive folder. Callers append file names directly, so it ends in a separator;
    // checksComeInOrder chops that separator to reach the folder's own path.
    return f.monthFolder(u"2010"_s, u"03"_s);
}

QVariantList slotValues(RecordFixture &f)
{
    // All slot values of the declaration, in slot order. Comparing the whole list before and after
    // a click shows that no slot changed.
    return f.customs.slotValues(kId);
}

QStringList recorded(RecordFixture &f)
{
    // The archive paths the declaration's slots hold.
    return f.customs.recordedPaths(kId);
}

// No PDF lost: the scan lies at its source with its bytes, or is archived and recorded; and no
// other file lies in the archive folders or the inbox than the recorded ones and `planted`.
void verifyNoLoss(RecordFixture &f, const QString &source, const QByteArray &bytes,
                  const QStringList &planted = {})
{
    // A scan counts as archived when any recorded file has exactly its bytes. A matching name
    // alone is not enough.
    const QStringList paths = recorded(f);
    bool archived = false;
    // Names the checks below tolerate: the planted ones, plus the file name of every recorded
    // path.
    QStringList allowed = planted;
    for (const QString &path : paths) {
        archived = archived || RecordFixture::bytes(path) == bytes;
        allowed.append(QFileInfo(path).fileName());
    }
    // The scan is either still at its source unchanged or present among the recorded copies. One
    // of the two must hold.
    QVERIFY2(RecordFixture::bytes(source) == bytes || archived, qPrintable(source));
    const QString year = f.install.archiveRoot() + u"/2010"_s;
    // Nothing may be listed directly in the year folder, one level above the month folder.
    QCOMPARE(RecordFixture::entries(year), QStringList());
    // Any other file in the month folder or the inbox is a leftover and fails the test. The scan's
    // own name is allowed in both places.
    for (const QString &folder : {month(f), f.inbox()}) {
        for (const QString &entry : RecordFixture::entries(folder))
            QVERIFY2(allowed.contains(entry) || entry == QFileInfo(source).fileName(),
                     qPrintable(folder + entry));
    }
}

// Every box checked with this helper offers only an OK button.
void verifyBox(const ScriptedPrompter::Shown &box, const QString &text, const QString &title,
               Icon icon)
{
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, Buttons(Button::Ok));
}

// The texts of the page's line edits and text boxes, by name.
QMap<QString, QString> fieldTexts(const QWidget &page)
{
    // Keyed by object name, so the result before and after a drop can be compared as whole maps.
    QMap<QString, QString> texts;
    // A combo box's edit has no name of its own.
    for (const auto *edit : page.findChildren<QLineEdit *>())
        texts.insert(edit->objectName().isEmpty() ? edit->parent()->objectName()
                                                  : edit->objectName(),
                     edit->text());
    // Plain text boxes are included as well, so a drop that wrote into a multi-line box would also
    // show.
    for (const auto *box : page.findChildren<QPlainTextEdit *>())
        texts.insert(box->objectName(), box->toPlainText());
    return texts;
}

// What a file manager offers for dragged files: their addresses, and the same as text, which a
// field would take.
void offerFiles(QMimeData &data, const QList<QUrl> &urls)
{
    // One URL per line. This text lets a field that accepts text drops take the drop itself unless
    // the page intercepts it.
    QStringList lines;
    for (const QUrl &url : urls)
        lines.append(url.toString());
    data.setUrls(urls);
    data.setText(lines.join(u'\n'));
}

// Drags `data` in from outside the program and drops it over the middle of `target`, as the
// window system hands a drag from the file manager to the window. True when the drop was taken.
bool dropOn(QWidget *target, QMimeData &data)
{
    // Events go to the top-level window's handle, the way the window system delivers an outside
    // drag. Qt's own dispatch then finds the widget under the point.
    QWidget *top = target->window();
    QWindow *window = top->windowHandle();
    // The target's centre, converted from its own coordinates to global and then into the
    // top-level window's coordinates.
    const QPoint at = top->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The move starts with the enter's answer. A drop is sent only if the move ends accepted,
    // because a drag nobody accepts cannot be dropped.
    move.setAccepted(enter.isAccepted());
    QCoreApplication::sendEvent(window, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    // False both when the drag was never accepted and when the drop itself was refused;
    // droppedOtherThanOnePdfIsRefused expects false.
    return drop.isAccepted();
}

} // namespace

// Each slot builds its own RecordFixture, so no test depends on another's files or rows.
class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void firstPdfIsArchivedAndRecorded()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        const QString source = f.scan(u"tarama 1.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        // The choice is shown in the system's spelling of the path (native), not in Qt's form.
        QCOMPARE(f.text(u"txtDokumanYer"_s), native(source));
        f.click(u"cmdkaydetTasi"_s);

        // The first slot takes the bare archive name with no number suffix.
        const QString target = month(f) + u"2010_000045.pdf"_s;
        QCOMPARE(f.prompter.messages().size(), 1);
        verifyBox(f.prompter.messages().first(), kStored, u"Kaydetme Bölümü"_s, Icon::Information);
        QCOMPARE(RecordFixture::bytes(target), bytes);
        // The scan is moved, not copied: after success its source is gone.
        QVERIFY(!QFile::exists(source));
        QCOMPARE(f.customs.slot(kId, 1).toString(), target);
        QCOMPARE(recorded(f), QStringList{target});
        // The page's list of stored files shows the new path.
        QCOMPARE(f.listed(), QStringList{target});
        // The page already offers the next name. Once slot 1 is filled, the suffix _2 appears.
        QCOMPARE(f.text(u"txtKaydedilecekDokumanYer"_s), native(month(f) + u"2010_000045_2.pdf"_s));
        // A successful store clears the choice so the same file is not stored twice by accident.
        QCOMPARE(f.text(u"txtDokumanYer"_s), QString());
        verifyNoLoss(f, source, bytes);
    }

    // With n slots filled, the scan goes to slot n+1 under suffix _(n+1). For example, 3 stored
    // gives slot 4 and 2010_000045_4.pdf.
    void storesIntoTheNextSlot_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("second") << 1 << u"2010_000045_2.pdf"_s;
        QTest::newRow("fourth") << 3 << u"2010_000045_4.pdf"_s;
        QTest::newRow("ninth") << 8 << u"2010_000045_9.pdf"_s;
    }
    void storesIntoTheNextSlot()
    {
        QFETCH(int, stored);
        QFETCH(QString, name);
        RecordFixture f;
        QVERIFY(f.ok());
        QVariantMap columns;
        QStringList before;
        for (int slot = 1; slot <= stored; ++slot) {
            // Each planted file takes the name nextArchiveName gives for the count stored before
            // it, slot - 1.
            const QString path = month(f) + nextArchiveName(u"2010"_s, u"000045"_s, slot - 1);
            // attachmentColumn maps the slot number to the column that holds its path.
            columns.insert(attachmentColumn(slot), path);
            before.append(path);
        }
        QVERIFY(QDir().mkpath(month(f)));
        for (const QString &path : before)
            RecordFixture::write(path, path.toUtf8());
        openDeclaration(f, columns);
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        f.click(u"cmdkaydetTasi"_s);

        QCOMPARE(f.prompter.texts(), QStringList{kStored});
        const QString target = month(f) + name;
        // Only the next slot is written; the earlier slots stay as they were.
        QCOMPARE(f.customs.slot(kId, stored + 1).toString(), target);
        QCOMPARE(recorded(f), before + QStringList{target});
        QCOMPARE(RecordFixture::bytes(target), bytes);
        for (const QString &path : before)
            QCOMPARE(RecordFixture::bytes(path), path.toUtf8());
        verifyNoLoss(f, source, bytes);
    }

    // Several rows break more than one condition at once. Only the highest-ranking check may
    // answer. For example, "source folder gone" also removes the source file and the target
    // folder, yet only the source-folder box appears.
    void checksComeInOrder_data()
    {
        QTest::addColumn<bool>("nineStored");
        QTest::addColumn<bool>("emptyPage");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<bool>("sourceFolderGone");
        QTest::addColumn<bool>("sourceGone");
        QTest::addColumn<int>("targetFolder"); // 0 there, 1 removed, 2 replaced by a file
        QTest::addColumn<QString>("message");  // %Y: the chosen file, %KY: the archive path
        // Only the nine-stored refusal also clears the choice; every other refusal keeps it.
        QTest::addColumn<bool>("choiceCleared");
        QTest::newRow("nine stored") << true << false << true << false << false << 0
                                     << u"En fazla 9 dosya ekleyebilirsiniz !!!"_s << true;
        QTest::newRow("empty page, nothing chosen") << false << true << false << false << false << 0
                                                    << u"Dosya No boş geçilemez !!"_s << false;
        QTest::newRow("nothing chosen, target gone")
            << false << false << false << false << false << 1
            << u" Seçilen Dosya Yeri ve Adı boş geçilemez !!"_s << false;
        QTest::newRow("source folder gone")
            << false << false << true << true << true << 1
            << u"%Y   isimli kaynak klasör bulunamadı !!!!"_s << false;
        QTest::newRow("source gone, target gone")
            << false << false << true << false << true << 1
            << u"%Y   isimli kaynak dosya bulunamadı !!!!"_s << false;
        QTest::newRow("target folder gone")
            << false << false << true << false << false << 1
            << u"%KY   isimli hedef klasör bulunamadı !!!!"_s << false;
        QTest::newRow("target folder now a file")
            << false << false << true << false << false << 2
            << u"%KY   isimli hedef klasör bulunamadı !!!!"_s << false;
    }
    void checksComeInOrder()
    {
        QFETCH(bool, nineStored);
        QFETCH(bool, emptyPage);
        QFETCH(bool, choose);
        QFETCH(bool, sourceFolderGone);
        QFETCH(bool, sourceGone);
        QFETCH(int, targetFolder);
        QFETCH(QString, message);
        QFETCH(bool, choiceCleared);
        RecordFixture f;
        QVERIFY(f.ok());
        QVariantMap columns;
        // All nine slots are filled with paths outside the archive, which leaves no free slot.
        for (int slot = 1; nineStored && slot <= 9; ++slot)
            columns.insert(attachmentColumn(slot), u"/baska/yer/"_s + QString::number(slot));
        // emptyPage passes 0 as the fifth argument, which yields the empty file number refusal.
        f.customs.addDeclaration(kId, 2010, 45, sqlDate({2010, 3, 15}), emptyPage ? 0 : 1, columns);
        f.open(kId);
        // The scan lies in a subfolder so that its folder can be removed without touching the
        // inbox.
        const QString folder = f.inbox() + u"/Alt Klasör"_s;
        QVERIFY(QDir().mkpath(folder));
        const QString source = folder + u"/tarama.pdf"_s;
        RecordFixture::write(source, "%PDF-1.4 tarama");
        if (choose)
            f.choose(source);
        // When both faults apply, the file is removed first and then its folder.
        if (sourceGone)
            QVERIFY(QFile::remove(source));
        if (sourceFolderGone)
            QVERIFY(QDir(folder).removeRecursively());
        if (targetFolder > 0)
            QVERIFY(QDir(month(f)).removeRecursively());
        // chopped(1) drops the month path's trailing separator, so a plain file now sits where the
        // folder was.
        if (targetFolder == 2)
            RecordFixture::write(month(f).chopped(1), "dosya");
        // Read after the faults but before the click. The archive path is the page's own planned
        // target, used to fill %KY.
        const QVariantList before = slotValues(f);
        const QString archivePath = f.text(u"txtKaydedilecekDokumanYer"_s);
        // Clears the prompts shown while choosing, so only the click's box is counted.
        f.prompter.clear();

        f.click(u"cmdkaydetTasi"_s);
        QCOMPARE(f.prompter.messages().size(), 1);
        // %KY becomes the planned archive path and %Y the chosen file in native spelling.
        message.replace(u"%KY"_s, archivePath).replace(u"%Y"_s, native(source));
        verifyBox(f.prompter.messages().first(), message, u"Hata !!!"_s, Icon::Critical);
        // The field is empty when the refusal cleared the choice or nothing was chosen; otherwise
        // it still shows the source.
        QCOMPARE(f.text(u"txtDokumanYer"_s), native(choiceCleared || !choose ? QString() : source));
        // A refused store writes no slot.
        QCOMPARE(slotValues(f), before);
        if (!sourceGone)
            QCOMPARE(RecordFixture::bytes(source), QByteArray("%PDF-1.4 tarama"));
        // No copy reaches the month folder in any row.
        QCOMPARE(RecordFixture::entries(month(f)), QStringList());
    }

    // A file under the archive name is never replaced. One that no record points at is the copy
    // of a store cut short (a process killed between copy and update): the same bytes complete
    // that store, other bytes are named with where to move them, unless the file was made just
    // now, when another workstation may be storing it. Chosen itself, it is simply stored.
    void fileUnderTheArchiveName_data()
    {
        QTest::addColumn<QString>("lying");
        QTest::newRow("recorded by another declaration") << u"recorded"_s;
        QTest::newRow("unrecorded, other bytes") << u"other bytes"_s;
        QTest::newRow("unrecorded copy of the scan") << u"same bytes"_s;
        QTest::newRow("made just now") << u"just made"_s;
        QTest::newRow("chosen itself") << u"itself"_s;
    }
    void fileUnderTheArchiveName()
    {
        QFETCH(QString, lying);
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        const QString target = month(f) + u"2010_000045.pdf"_s;
        // After a crash the scan lies under the name its store claimed.
        const QString scan = f.scan(u"tarama (arsivleniyor 0a1b2c).pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(scan);
        // In both "same bytes" and "itself" the archive file's bytes equal the scan's.
        const bool same = lying == u"same bytes"_s || lying == u"itself"_s;
        const QByteArray there = same ? bytes : QByteArray("başka bir dosya");
        RecordFixture::write(target, there);
        // "itself" chooses the archive file directly rather than the scan in the inbox.
        const QString source = lying == u"itself"_s ? target : scan;
        // A second declaration, id 2, points its Pdfpath3 at the target. This makes the file under
        // the archive name a recorded one.
        if (lying == u"recorded"_s)
            f.customs.addDeclaration(2, 2010, 46, sqlDate({2010, 3, 16}), 1,
                                     {{u"Pdfpath3"_s, target}});
        // A leftover is older than a store in progress.
        const FixedClock later(QDateTime::currentDateTime().addSecs(
            lying == u"just made"_s ? 10 : kStoreInProgressSeconds + 60));
        f.choose(source);

        f.click(u"cmdkaydetTasi"_s);
        QCOMPARE(f.prompter.messages().size(), 1);
        const auto box = f.prompter.messages().first();
        // The file under the archive name keeps its bytes in every row.
        QCOMPARE(RecordFixture::bytes(target), there);
        // The same bytes are linked to the record. Only the leftover case adds a line naming the
        // file that was linked.
        if (same) {
            verifyBox(box,
                      lying == u"itself"_s
                          ? kStored
                          : kStored + u"\r\n"_s + target +
                                u"   isimli arşivde kayıtsız duran aynı dosya kayda bağlandı."_s,
                      u"Kaydetme Bölümü"_s, Icon::Information);
            QCOMPARE(recorded(f), QStringList{target});
            QCOMPARE(RecordFixture::entries(month(f)), QStringList{u"2010_000045.pdf"_s});
            // For "itself" the scan was not the chosen file, so it stays in the inbox. For the
            // leftover copy, linking the archive file also removes the scan.
            QCOMPARE(RecordFixture::entries(f.inbox()),
                     lying == u"itself"_s ? QStringList{QFileInfo(scan).fileName()}
                                          : QStringList());
            return;
        }
        if (lying == u"recorded"_s) {
            // A file recorded by another declaration is refused with failure number 58, and the
            // box names the path.
            QCOMPARE(box.failureNumber(), 58);
            QVERIFY2(box.text.contains(target), qPrintable(box.text));
        } else if (lying == u"just made"_s) {
            verifyBox(box,
                      target + u"   isimli dosya az önce oluşturulmuş; başka bir iş istasyonu şu "
                               u"an bu kayda dosya kaydediyor olabilir. Birkaç dakika sonra "
                               u"sayfayı kapatıp yeniden açarak tekrar deneyiniz !!!"_s,
                      u"Hata !!!"_s, Icon::Critical);
        } else {
            verifyBox(box,
                      target +
                          u"   isimli dosya arşiv klasöründe kayıtsız duruyor ve seçilen "
                          u"dosyadan farklı; bu dosyayı açıp kontrol ediniz, arşiv "
                          u"klasöründen "_s +
                          native(f.inbox()) + u" klasörüne taşıyınız ve tekrar kaydediniz !!!"_s,
                      u"Hata !!!"_s, Icon::Critical);
        }
        // In all refusals the scan keeps its bytes and nothing is recorded. The untouched archive
        // file is allowed as planted.
        QCOMPARE(RecordFixture::bytes(source), bytes);
        QVERIFY(recorded(f).isEmpty());
        verifyNoLoss(f, source, bytes, {u"2010_000045.pdf"_s});
    }

    // An archived PDF chosen again (here the declaration's own first one) stays where its record
    // points.
    void archivedPdfIsNotTakenAgain()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        f.click(u"cmdkaydetTasi"_s);
        const QString archived = month(f) + u"2010_000045.pdf"_s;
        QCOMPARE(f.customs.slot(kId, 1).toString(), archived);
        f.prompter.clear();

        // Chooses the declaration's own archived copy as the new scan.
        f.choose(archived);
        f.click(u"cmdkaydetTasi"_s);
        QCOMPARE(f.prompter.messages().size(), 1);
        verifyBox(f.prompter.messages().first(),
                  archived + u"   isimli dosya 2010/000045 Dosya numaralı kayıtta arşivlenmiş; "
                             u"kayıtlı bir arşiv dosyası yeniden kaydedilemez !!!"_s,
                  u"Hata !!!"_s, Icon::Critical);
        QCOMPARE(RecordFixture::bytes(archived), bytes);
        // Slot 2 stays empty; the refusal writes nothing.
        QVERIFY(f.customs.slot(kId, 2).isNull());
        QCOMPARE(RecordFixture::entries(month(f)), QStringList{u"2010_000045.pdf"_s});
    }

    void failedCopyLeavesNothingOnLinux()
    {
#ifdef Q_OS_WIN
        QSKIP("a full disk is made with Linux's file size limit");
#else
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        // A 256 KiB scan against a 16 KiB file size limit, so the copy cannot be completed.
        const QString source = f.scan(u"tarama.pdf"_s, 256 * 1024);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        {
            // Scoped so the limit holds only during the click and is lifted before the files are
            // read back.
            FileSizeLimit limit(16 * 1024);
            f.click(u"cmdkaydetTasi"_s);
        }
        // A full disk says so, in the clerk's language.
        QCOMPARE(f.prompter.messages().size(), 1);
        // The error number appears as the title ("61") with no icon, and the message names the
        // archive file that could not be written.
        verifyBox(f.prompter.messages().first(),
                  u"Dosya yazılamadı (disk dolu): "_s + month(f) + u"2010_000045.pdf"_s, u"61"_s,
                  Icon::None);
        // The partial copy is removed from the month folder.
        QCOMPARE(RecordFixture::entries(month(f)), QStringList());
        QCOMPARE(RecordFixture::bytes(source), bytes);
        QVERIFY(f.customs.slot(kId, 1).isNull());
        // The choice stays, so the clerk can retry after freeing space.
        QCOMPARE(f.text(u"txtDokumanYer"_s), native(source));
        verifyNoLoss(f, source, bytes);
#endif
    }

    // A scan that cannot be read is named by its own name, not by the archive name or the name
    // it was claimed under, and stays as it was.
    // Windows has no file its owner may not read; a scan held open elsewhere is another case.
    void unreadableScanIsNamedOnLinux()
    {
#ifdef Q_OS_WIN
        QSKIP("a file mode that forbids reading is Linux's");
#endif
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        // Write-only for the owner: the scan exists but cannot be read.
        QVERIFY(QFile::setPermissions(source, QFileDevice::WriteOwner));
        f.choose(source);
        {
            // Held only around the click, like the size limit above.
            const WithoutFileRights clerk;
            f.click(u"cmdkaydetTasi"_s);
        }
        QCOMPARE(f.prompter.messages().size(), 1);
        // Error number 70 as title. The path named is the source under its own name.
        verifyBox(f.prompter.messages().first(), u"İzin verilmedi: "_s + source, u"70"_s,
                  Icon::None);
        // Read permission is restored so the checks below can read the scan's bytes.
        QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(RecordFixture::entries(month(f)), QStringList());
        QVERIFY(f.customs.slot(kId, 1).isNull());
        verifyNoLoss(f, source, bytes);
    }

    // The row is not written: the copy goes, the scan stays, no recorded path is replaced.
    void unwrittenRowRemovesTheCopy_data()
    {
        // 0: every update fails. 1: another workstation writes slot 1 during this update. 2: slots
        // 1 and 3 are filled and slot 2 is empty, a gap before the last filled slot.
        QTest::addColumn<int>("fault");
        QTest::newRow("update refused") << 0;
        QTest::newRow("slot taken by another workstation") << 1;
        QTest::newRow("gap before the last") << 2;
    }
    void unwrittenRowRemovesTheCopy()
    {
        QFETCH(int, fault);
        RecordFixture f;
        QVERIFY(f.ok());
        const QString other = u"/paylasim/arsiv/2010/2010_03/diger.pdf"_s;
        QVariantMap columns;
        // Pdfpath is slot 1 and Pdfpath3 is slot 3, so slot 2 is the gap.
        if (fault == 2) {
            columns.insert(u"Pdfpath"_s, u"/paylasim/arsiv/bir.pdf"_s);
            columns.insert(u"Pdfpath3"_s, other);
        }
        openDeclaration(f, columns);
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        if (fault == 0)
            f.failUpdates();
        // Another workstation fills the slot between this page's last look and its update.
        if (fault == 1)
            f.db.setObserver([&](const QString &sql, const QVariantList &) {
                if (sql.startsWith(u"update"_s))
                    QVERIFY(f.customs.db().execute(
                        u"UPDATE DOSYALAR SET Pdfpath = ? WHERE DOSYAID = ?"_s, {other, kId}));
            });
        // The expected slots are the current ones, except that in fault 1 slot 1 holds the other
        // workstation's path.
        QVariantList expected = slotValues(f);
        if (fault == 1)
            expected[0] = other;
        f.click(u"cmdkaydetTasi"_s);
        // The observer is dropped so the reads below do not fire it again.
        f.db.setObserver({});

        QCOMPARE(f.prompter.messages().size(), 1);
        // The slot holds another path: the clerk is told which.
        verifyBox(f.prompter.messages().first(),
                  fault == 0 ? kNotStored
                             : kNotStored + u"\r\nKaydın bu alanında şu an ( "_s + other +
                                   u" ) yazılı; sayfayı yeniden açıp kontrol ediniz !!!"_s,
                  u"Kaydetme Bölümü"_s, Icon::Information);
        QCOMPARE(slotValues(f), expected);
        QCOMPARE(RecordFixture::entries(month(f)), QStringList());
        QCOMPARE(RecordFixture::bytes(source), bytes);
        QCOMPARE(f.text(u"txtDokumanYer"_s), native(source));
        // The copy is gone and the scan keeps its name and bytes, so verifyNoLoss sees no stray
        // file.
        verifyNoLoss(f, source, bytes);
    }

    // While it is copied and recorded, the scan lies beside itself under a claimed name that no
    // other workstation can take; a successful store then deletes it.
    void theScanIsClaimedWhileItIsArchived()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        // Upper-case extension: the claimed name must keep ".PDF" as it was.
        const QString source = f.scan(u"tarama.PDF"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        QStringList duringUpdate;
        // Takes a snapshot of the inbox at the moment the update goes out, between the copy and
        // the record.
        f.db.setObserver([&](const QString &sql, const QVariantList &) {
            if (sql.startsWith(u"update"_s))
                duringUpdate = RecordFixture::entries(f.inbox());
        });
        f.click(u"cmdkaydetTasi"_s);

        QCOMPARE(f.prompter.texts(), QStringList{kStored});
        // Exactly one entry: the scan under its claimed name has replaced the original name, not
        // joined it.
        QCOMPARE(duringUpdate.size(), 1);
        QVERIFY2(duringUpdate.first().startsWith(u"tarama (arsivleniyor "_s) &&
                     duringUpdate.first().endsWith(u").PDF"_s),
                 qPrintable(duringUpdate.first()));
        // After success the claimed scan is deleted as well.
        QCOMPARE(RecordFixture::entries(f.inbox()), QStringList());
        verifyNoLoss(f, source, bytes);
    }

    // The driver's row count is not the outcome: the slot read back is.
    void storeWithoutRowCountCompletes()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        // The driver no longer reports affected rows; success must come from reading the slot
        // back.
        f.hideRowCounts();
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        f.click(u"cmdkaydetTasi"_s);

        const QString target = month(f) + u"2010_000045.pdf"_s;
        QCOMPARE(f.prompter.texts(), QStringList{kStored});
        QCOMPARE(recorded(f), QStringList{target});
        QVERIFY(!QFile::exists(source));
        verifyNoLoss(f, source, bytes);
    }

    // The slot read back holds another text than the path sent (a letter the server's code page
    // lacks, a trigger): the store is undone, the slot emptied, the copy removed.
    void slotReadBackOtherThanSentUndoesTheStore()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        // After any non-empty write to Pdfpath, the trigger replaces every 'ö' with '?'. The empty
        // write that undoes a store is left alone.
        QVERIFY(f.customs.db().execute(
            u"CREATE TRIGGER dbo.kod_sayfasi AFTER UPDATE OF Pdfpath ON DOSYALAR "
            u"WHEN NEW.Pdfpath <> '' BEGIN UPDATE DOSYALAR SET Pdfpath = "
            u"replace(NEW.Pdfpath, 'ö', '?') WHERE DOSYAID = NEW.DOSYAID; END"_s));
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        f.click(u"cmdkaydetTasi"_s);

        // The expected read-back is computed with the same replacement as the trigger.
        const QString mangled = QString(month(f) + u"2010_000045.pdf"_s).replace(u'ö', u'?');
        QCOMPARE(f.prompter.messages().size(), 1);
        verifyBox(f.prompter.messages().first(),
                  kNotStored + u"\r\nKayda yazılan yol geri okunduğunda farklı çıktı ( "_s +
                      mangled + u" ); kayıt geri alındı."_s,
                  u"Kaydetme Bölümü"_s, Icon::Information);
        // The undo leaves slot 1 empty, not mangled.
        QVERIFY(f.customs.slot(kId, 1).isNull());
        QCOMPARE(RecordFixture::entries(month(f)), QStringList());
        QCOMPARE(RecordFixture::bytes(source), bytes);
        // The choice stays so the clerk can retry.
        QCOMPARE(f.text(u"txtDokumanYer"_s), native(source));
        verifyNoLoss(f, source, bytes);
    }

    // A copy that cannot be removed after a refused update is named, so the clerk can take it
    // out of the archive; the scan stays under its own name.
    void copyThatCannotBeRemovedIsNamed()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        f.failUpdates();
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        const QString target = month(f) + u"2010_000045.pdf"_s;
        // As the update goes out, the copy turns into something that cannot be removed (as root
        // too): a folder holding a file.
        f.db.setObserver([&](const QString &sql, const QVariantList &) {
            // Only update statements matter. By then the copy is already in the month folder.
            if (!sql.startsWith(u"update"_s))
                return;
            // The copy is moved aside, a folder is made at its path, and the copy goes inside that
            // folder. Removing the path as a file then fails.
            QVERIFY(QFile::rename(target, target + u".kopya"_s));
            QVERIFY(QDir().mkpath(target));
            QVERIFY(QFile::rename(target + u".kopya"_s, target + u"/2010_000045.pdf"_s));
        });
        f.click(u"cmdkaydetTasi"_s);

        QCOMPARE(f.prompter.messages().size(), 1);
        verifyBox(f.prompter.messages().first(),
                  kNotStored + u"\r\n"_s + target +
                      u"   isimli arşiv kopyası silinemedi; kayıtsız duruyor, arşiv klasöründen "
                      u"kaldırınız !!!"_s,
                  u"Kaydetme Bölümü"_s, Icon::Information);
        QVERIFY(f.customs.slot(kId, 1).isNull());
        QCOMPARE(RecordFixture::bytes(source), bytes);
        // The scan is back under its own name in the inbox, and nothing else is there.
        QCOMPARE(RecordFixture::entries(f.inbox()), QStringList{u"tarama.pdf"_s});
    }

    // The scanner wrote a new file under the scan's name while the store ran, which then failed:
    // the scan keeps its claimed name, the box says so, and the page offers it under that name.
    void scanThatCannotGetItsNameBackIsNamed()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        f.failUpdates();
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        f.db.setObserver([&](const QString &sql, const QVariantList &) {
            // A new file under the scan's original name blocks the rename back after the update
            // fails.
            if (sql.startsWith(u"update"_s))
                RecordFixture::write(source, "yeni tarama");
        });
        f.click(u"cmdkaydetTasi"_s);

        QStringList inbox = RecordFixture::entries(f.inbox());
        // The inbox holds two files: the new one under the original name and the scan under its
        // claimed name.
        QCOMPARE(inbox.size(), 2);
        inbox.removeOne(u"tarama.pdf"_s);
        // Whatever entry remains after removing the original name is the claimed one.
        const QString claimed = f.inbox() + u'/' + inbox.first();
        QCOMPARE(RecordFixture::bytes(claimed), bytes);
        QCOMPARE(RecordFixture::bytes(source), QByteArray("yeni tarama"));
        QCOMPARE(f.prompter.texts(),
                 QStringList{kNotStored + u"\r\nSeçilen dosya şu an "_s + native(claimed) +
                             u"   adıyla duruyor; eski adı geri verilemedi !!!"_s});
        // The page now offers the scan under the claimed name, so a retry finds it.
        QCOMPARE(f.text(u"txtDokumanYer"_s), native(claimed));
        QCOMPARE(RecordFixture::entries(month(f)), QStringList());
        QVERIFY(f.customs.slot(kId, 1).isNull());
    }

    // Read-only is not forced: the scan stays where it is, and the clerk is told.
    void sourceThatMayNotBeDeletedIsKept()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        const QString source = f.scan(u"salt okunur.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        // Read-only for everyone; the store does not lift this to delete the source.
        QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ReadOther));
        f.choose(source);
        f.click(u"cmdkaydetTasi"_s);

        const QString target = month(f) + u"2010_000045.pdf"_s;
        QCOMPARE(f.prompter.messages().size(), 1);
        verifyBox(f.prompter.messages().first(),
                  kStored + u"\r\n"_s + native(source) +
                      u"   isimli kaynak dosya silinemedi, kopyası yerinde duruyor ("_s +
                      permissionDenied(source).description + u") !!!"_s,
                  u"Kaydetme Bölümü"_s, Icon::Information);
        QCOMPARE(f.customs.slot(kId, 1).toString(), target);
        QCOMPARE(RecordFixture::bytes(target), bytes);
        QCOMPARE(RecordFixture::bytes(source), bytes);
        // The archived copy can be removed later with "Sil".
        QVERIFY(QFileInfo(target).permission(QFileDevice::WriteOwner));
        QCOMPARE(f.listed(), QStringList{target});
        // The choice is still cleared, because the store itself succeeded.
        QCOMPARE(f.text(u"txtDokumanYer"_s), QString());
        verifyNoLoss(f, source, bytes);

        // The scan that stayed is not filed a second time.
        f.prompter.clear();
        // Chooses the kept source again.
        f.choose(source);
        f.click(u"cmdkaydetTasi"_s);
        QCOMPARE(f.prompter.messages().size(), 1);
        // The second store is refused and names the archive copy already made from this file.
        verifyBox(f.prompter.messages().first(),
                  native(source) + u"   isimli dosya bu kayıtta "_s + target +
                      u"   adıyla zaten arşivlenmiş; aynı dosya ikinci kez kaydedilmez !!!"_s,
                  u"Hata !!!"_s, Icon::Critical);
        QCOMPARE(recorded(f), QStringList{target});
        QCOMPARE(RecordFixture::entries(month(f)), QStringList{u"2010_000045.pdf"_s});
    }

    // The column holds 255 characters.
    void archivePathLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("255 fits") << 255;
        QTest::newRow("256 refused") << 256;
    }
    void archivePathLength()
    {
        QFETCH(int, length);
        RecordFixture f;
        QVERIFY(f.ok());
        // 5 + 8 + 16 = 29 characters below the archive root.
        const QString tail = u"/2010/2010_03/2010_000045.pdf"_s;
        const QString base = f.install.root() + u'/';
        // The filler is sized so the whole path is exactly `length` characters. For example, with
        // a 20-character base, 255 - 29 - 20 = 206 'a's.
        const QString root = base + QString(length - tail.size() - base.size(), u'a');
        QVERIFY(QDir().mkpath(root));
        f.install.writeArchiveLocation(root);
        openDeclaration(f);
        const QString target = f.text(u"txtKaydedilecekDokumanYer"_s);
        QCOMPARE(target, native(root + tail));
        // The length is measured on the native path shown on the page, which is what the
        // 255-character column would store.
        QCOMPARE(target.size(), length);
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        f.click(u"cmdkaydetTasi"_s);

        QCOMPARE(f.prompter.messages().size(), 1);
        // At 255 the store succeeds; at 256 it is refused before anything is copied.
        if (length <= 255) {
            QCOMPARE(f.prompter.texts(), QStringList{kStored});
            QCOMPARE(f.customs.slot(kId, 1).toString(), target);
            QCOMPARE(RecordFixture::bytes(target), bytes);
            return;
        }
        verifyBox(f.prompter.messages().first(),
                  target +
                      u"   arşiv dosya yolu 255 karakterden uzun olduğu için kaydedilemez !!!"_s,
                  u"Hata !!!"_s, Icon::Critical);
        QVERIFY(f.customs.slot(kId, 1).isNull());
        QCOMPARE(RecordFixture::bytes(source), bytes);
        QCOMPARE(RecordFixture::entries(root + u"/2010/2010_03"_s), QStringList());
    }

    // A location that names no usable archive folder gives the page no target and makes no
    // folders anywhere: not below the folder the program was started in, not at the root.
    void unusableArchiveLocation_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << u"."_s;
        QTest::newRow("file system root") << u"/"_s;
    }
    void unusableArchiveLocation()
    {
        QFETCH(QString, location);
        RecordFixture f;
        QVERIFY(f.ok());
        // The two places where a bad location would put the year folder: the file system root and
        // the current folder.
        const QStringList yearFolders{u"/2010"_s, QDir::current().filePath(u"2010"_s)};
        for (const QString &folder : yearFolders) {
            // An existing folder there would hide whether the page created it, so the test skips
            // instead.
            if (QFileInfo::exists(folder))
                QSKIP("a folder 2010 exists already where the fault would create it");
        }
        f.install.writeArchiveLocation(location);
        openDeclaration(f);
        // The page plans no target at all.
        QCOMPARE(f.text(u"txtKaydedilecekDokumanYer"_s), QString());
        // Opening the page creates neither folder.
        for (const QString &folder : yearFolders)
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        f.click(u"cmdkaydetTasi"_s);

        QCOMPARE(f.prompter.messages().size(), 1);
        // The store is refused with the settings message; the text ends with a space.
        verifyBox(f.prompter.messages().first(),
                  u"Ayarlar bölümünde belirtilen klasör adresi bulunamadı !!!! "_s, u"Hata !!!"_s,
                  Icon::Critical);
        QCOMPARE(RecordFixture::bytes(source), bytes);
        QVERIFY(f.customs.slot(kId, 1).isNull());
    }

    // A file number that would lead the archive name out of its folder.
    void unsafeFileNumberIsRefused_data()
    {
        QTest::addColumn<QVariant>("year");
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("name");
        // The name joins the year, an underscore and the number left-padded with zeros to six
        // characters, even when the number is text. For example, "../x" becomes "00../x" and
        // "a\\b" becomes "000a\\b".
        QTest::newRow("number climbs up")
            << QVariant(2010) << QVariant(u"../x"_s) << u"2010_00../x.pdf"_s;
        QTest::newRow("year climbs up")
            << QVariant(u"../x"_s) << QVariant(45) << u"../x_000045.pdf"_s;
        QTest::newRow("backslash")
            << QVariant(2010) << QVariant(u"a\\b"_s) << u"2010_000a\\b.pdf"_s;
    }
    void unsafeFileNumberIsRefused()
    {
        QFETCH(QVariant, year);
        QFETCH(QVariant, number);
        QFETCH(QString, name);
        RecordFixture f;
        QVERIFY(f.ok());
        // Overrides the year and number columns with the rogue values.
        openDeclaration(f, {{u"DOSYAYIL"_s, year}, {u"DOSYANO"_s, number}});
        // The page still shows the planned name; the refusal comes only on store.
        QCOMPARE(f.text(u"txtKaydedilecekDokumanYer"_s), native(month(f)) + name);
        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        f.click(u"cmdkaydetTasi"_s);

        QCOMPARE(f.prompter.messages().size(), 1);
        verifyBox(f.prompter.messages().first(),
                  name + u"   isimli arşiv dosya adı geçersiz: dosya yılı veya numarası klasör "
                         u"ayıracı ya da \"..\" içeriyor !!!"_s,
                  u"Hata !!!"_s, Icon::Critical);
        QVERIFY(f.customs.slot(kId, 1).isNull());
        QCOMPARE(RecordFixture::bytes(source), bytes);
        // No copy is written under the month folder or anywhere the name points.
        QCOMPARE(RecordFixture::entries(month(f)), QStringList());
        verifyNoLoss(f, source, bytes);
    }

    void cancelledChoiceKeepsThePreviousFile()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        const QString source = f.scan(u"tarama.pdf"_s);
        f.choose(source);
        // The next file dialog will be cancelled.
        f.prompter.cancelNext();
        f.click(u"CmdDosyaSec"_s);

        // Two prompts: the one from choosing, then the cancelled dialog.
        QCOMPARE(f.prompter.shown().size(), 2);
        const auto second = f.prompter.shown().at(1);
        QCOMPARE(second.kind, ScriptedPrompter::Kind::OpenFile);
        // The dialog opened on the current choice.
        QCOMPARE(second.defaultText, native(source));
        QCOMPARE(f.text(u"txtDokumanYer"_s), native(source));
        // The store still uses the earlier choice.
        f.click(u"cmdkaydetTasi"_s);
        QCOMPARE(f.prompter.texts(), QStringList{kStored});
        QVERIFY(QFile::exists(month(f) + u"2010_000045.pdf"_s));
    }

    // A PDF dragged from the file manager is chosen wherever it lands on the page, a field
    // included, and the field keeps its text.
    void droppedPdfIsChosen_data()
    {
        QTest::addColumn<QString>("target"); // the control it is dropped on; empty: the page
        QTest::newRow("page") << QString();
        QTest::newRow("name field") << u"txtALICI_ADI"_s;
        QTest::newRow("read-only field") << u"TxtReferansNoTable"_s;
        QTest::newRow("path box") << u"txtKaydedilecekDokumanYer"_s;
        QTest::newRow("chosen file box") << u"txtDokumanYer"_s;
        QTest::newRow("stored list") << u"LstPath"_s;
        QTest::newRow("mail subject") << u"TxtMailBaslik"_s;
        QTest::newRow("mail address") << u"CmbMailTo"_s;
    }
    void droppedPdfIsChosen()
    {
        QFETCH(QString, target);
        RecordFixture f;
        QVERIFY(f.ok());
        // Loads lookup rows. ALICIADRESID 3 fills the name field, so a drop over it has text to
        // keep.
        f.customs.addLookups();
        openDeclaration(f, {{u"ALICIADRESID"_s, 3}});
        QCOMPARE(f.text(u"txtALICI_ADI"_s), u"Bremen Handels GmbH"_s);
        const QString path = f.scan(u"tarama.PDF"_s);
        const QByteArray bytes = RecordFixture::bytes(path);
        const QMap<QString, QString> before = fieldTexts(f.page());
        // An empty row name means the page itself; otherwise the named child widget.
        QWidget *over = target.isEmpty() ? &f.page() : f.child<QWidget>(target);
        QVERIFY(over);

        QMimeData data;
        offerFiles(data, {QUrl::fromLocalFile(path)});
        QVERIFY(dropOn(over, data));
        // Lets any work the page queued from the drop run before checking.
        QCoreApplication::processEvents();

        // A valid drop opens no dialog and shows no box.
        QVERIFY(f.prompter.shown().isEmpty());
        QCOMPARE(f.text(u"txtDokumanYer"_s), native(path));
        // Only the choice itself changed: the chosen path and its hidden file name.
        QMap<QString, QString> after = fieldTexts(f.page());
        // The hidden file-name field now holds the dropped file's name.
        QCOMPARE(after.take(u"txtDokumanAdi"_s), u"tarama.PDF"_s);
        // Both changed fields are reset to empty so the rest of the map can be compared with the
        // texts before the drop.
        after.insert(u"txtDokumanAdi"_s, QString());
        after.insert(u"txtDokumanYer"_s, QString());
        QCOMPARE(after, before);
        f.click(u"cmdkaydetTasi"_s);
        QCOMPARE(f.prompter.texts(), QStringList{kStored});
        QCOMPARE(RecordFixture::bytes(month(f) + u"2010_000045.pdf"_s), bytes);
        verifyNoLoss(f, path, bytes);
    }

    // What cannot be the chosen file is refused with a box saying why, and nothing is chosen: a
    // file chosen before stays chosen.
    void droppedOtherThanOnePdfIsRefused_data()
    {
        QTest::addColumn<QStringList>("files"); // in the inbox; "/": the inbox folder itself
        QTest::addColumn<QString>("other");     // a URL or text that is not a local file
        QTest::addColumn<QString>("text");      // %1: the inbox
        QTest::newRow("two pdfs")
            << QStringList{u"a.pdf"_s, u"b.pdf"_s} << QString()
            << u"2 dosya birden bırakıldı; bir seferde yalnızca bir PDF dosyası seçilebilir !!!"_s;
        QTest::newRow("not a pdf") << QStringList{u"notlar.txt"_s} << QString()
                                   << u"%1/notlar.txt   isimli dosya bir PDF dosyası değil; "
                                      u"yalnızca .pdf uzantılı bir dosya seçilebilir !!!"_s;
        QTest::newRow("pdf in its name only")
            << QStringList{u"tarama.pdf.txt"_s} << QString()
            << u"%1/tarama.pdf.txt   isimli dosya bir PDF dosyası değil; yalnızca .pdf uzantılı "
               u"bir dosya seçilebilir !!!"_s;
        QTest::newRow("folder")
            << QStringList{u"/"_s} << QString()
            << u"%1   isimli öğe bir klasör; klasörün içindeki PDF dosyasını bırakınız !!!"_s;
        const QString notAFile = u"Bırakılan öğe bir dosya değil; yalnızca bir klasördeki PDF "
                                 u"dosyası bırakılabilir !!!"_s;
        QTest::newRow("web address")
            << QStringList{} << u"https://ornek.com.tr/tarama.pdf"_s << notAFile;
        QTest::newRow("text") << QStringList{} << u"2010/000045"_s << notAFile;
    }
    void droppedOtherThanOnePdfIsRefused()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, other);
        QFETCH(QString, text);
        RecordFixture f;
        QVERIFY(f.ok());
        openDeclaration(f);
        // A previous choice with a non-ASCII name; it must survive the refused drop.
        const QString chosen = f.scan(u"önceki.pdf"_s);
        f.choose(chosen);
        // Clears the prompt from choosing, so only the refusal is counted.
        f.prompter.clear();

        QMimeData data;
        QList<QUrl> urls;
        for (const QString &name : files)
            urls.append(QUrl::fromLocalFile(name == u"/"_s ? f.inbox() : f.scan(name)));
        // A web address is offered as a URL. Any other text is offered only as text.
        if (other.startsWith(u"https:"_s))
            urls.append(QUrl(other));
        if (!urls.isEmpty())
            offerFiles(data, urls);
        else
            data.setText(other);
        const QString nameField = u"txtGONDERICI_ADI"_s;
        const QString nameBefore = f.text(nameField);
        // Dropped over a name field. The drop is refused rather than left to the field, and the
        // field keeps its text.
        QVERIFY(!dropOn(f.child<QWidget>(nameField), data));
        // The box comes once the drop is over, not while the file manager waits on it.
        QVERIFY(f.prompter.shown().isEmpty());

        // Waits for the box, which appears only after the drop has returned.
        QTRY_COMPARE(f.prompter.messages().size(), 1);
        // The path that begins the text is shown as the system spells it.
        QString expected = QString(text).replace(u"%1"_s, f.inbox());
        // Only when the text starts with the path does the part before the triple space get native
        // spelling.
        if (const qsizetype end = expected.indexOf(u"   "_s); text.startsWith(u"%1"_s) && end > 0)
            expected = native(expected.left(end)) + expected.mid(end);
        verifyBox(f.prompter.messages().first(), expected, u"Hata !!!"_s, Icon::Critical);
        // The earlier choice stays in the field.
        QCOMPARE(f.text(u"txtDokumanYer"_s), native(chosen));
        QCOMPARE(f.text(nameField), nameBefore);
    }
};

// Creates the application object the widgets need and runs every private slot in order.
QTEST_MAIN(TestStore)
#include "tst_store.moc"
