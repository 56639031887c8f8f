/*
 * Tests the prompter's message boxes and file dialog. ScriptedPrompter records what it would show,
 * so the data-driven cases can check how texts and titles are cut without any window. QtPrompter
 * shows real Qt widgets, and each of its calls blocks until the box closes. So WhenTheBoxShows
 * finds the box by polling the active modal widget from a timer and answers it there. Checks cover
 * plain-text display, room for the title, the file dialog's fit on screen and Turkish button
 * captions.
 */
#include "platform/qtprompter.h"
#include "platform/turkish.h"
#include "scriptedprompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Joins "satır 1" to "satır count" with CRLF and no trailing line end, so lines(20) holds 20 lines
// and 19 separators.
QString lines(int count)
{
    QStringList numbered;
    for (int i = 1; i <= count; ++i)
        numbered.append(u"satır "_s + QString::number(i));
    return numbered.join(u"\r\n"_s);
}

// Hands the real box or dialog to `act` once it shows; `act` answers it.
template <typename Box = QMessageBox> class WhenTheBoxShows
{
public:
    // The timer fires inside the modal box's own event loop; it keeps polling every 10 ms until a
    // widget of type Box is the active modal one, then stops so `act` runs once.
    explicit WhenTheBoxShows(std::function<void(Box *)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<Box *>(QApplication::activeModalWidget())) {
                m_poll.stop();
                QTest::qWait(50); // laid out and shown, as the clerk sees it
                m_act(box);
            }
        });
        m_poll.start(10);
    }

private:
    std::function<void(Box *)> m_act;
    // Destroying this object stops the poll, so it has to outlive the prompter call it watches.
    QTimer m_poll;
};

} // namespace

class TestPrompter : public QObject
{
    Q_OBJECT

private slots:
    void boxesAreCutToAReadableLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString ellipsis = u"…"_s;
        QTest::newRow("short") << u"Kayıt yapıldı.."_s << u"Kayıt yapıldı.."_s;
        // A text of exactly 1000 units is kept; 1001 units become 999 plus the ellipsis, again
        // 1000 in all.
        QTest::newRow("at the limit") << QString(1000, u'a') << QString(1000, u'a');
        QTest::newRow("one over") << QString(1001, u'a') << QString(999, u'a') + ellipsis;
        QTest::newRow("ten megabytes")
            << QString(10 * 1024 * 1024, u'a') << QString(999, u'a') + ellipsis;
        QTest::newRow("twenty lines") << lines(20) << lines(20);
        QTest::newRow("twenty lines and a line end")
            << lines(20) + u"\r\n"_s << lines(20) + u"\r\n"_s;
        QTest::newRow("more lines") << lines(25) << lines(20) + ellipsis;
        // A letter outside the BMP is two UTF-16 units; half of one would show as garbage.
        QTest::newRow("a letter of two halves at the cut")
            << QString(998, u'a') + u"😀b"_s << QString(998, u'a') + ellipsis;
    }
    void boxesAreCutToAReadableLength()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ScriptedPrompter prompter;
        // ScriptedPrompter answers Ok without a real box and keeps one entry per message, holding
        // the text and title as cut.
        QCOMPARE(prompter.message(text, u"Başlık"_s, Icon::Information), Button::Ok);
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().text, shown);
        QCOMPARE(prompter.shown().first().title, u"Başlık"_s);
    }

    void titlesAreOneShortLine()
    {
        ScriptedPrompter prompter;
        prompter.message(u"metin"_s, QString(5000, u'b'), Icon::None);
        prompter.message(u"metin"_s, u"birinci\r\nikinci"_s, Icon::None);
        // A 5000-character title becomes 199 characters plus the ellipsis; a title with a line
        // break keeps only its first line, while the text is left whole.
        QCOMPARE(prompter.shown().at(0).title, QString(199, u'b') + u"…"_s);
        QCOMPARE(prompter.shown().at(1).title, u"birinci…"_s);
        QCOMPARE(prompter.shown().at(1).text, u"metin"_s);
    }

    // The real box gets the cut text, as plain text, and comes back at once.
    void theRealBoxShowsTheCutText()
    {
        QString seen;
        Qt::TextFormat format = Qt::AutoText;
        WhenTheBoxShows<> answer([&](QMessageBox *box) {
            seen = box->text();
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        });

        QtPrompter prompter;
        const QString text = u"<b>"_s + QString(10 * 1024 * 1024, u'a');
        QCOMPARE(prompter.message(text, u"75"_s, Icon::None, Button::Ok, Button::Ok), Button::Ok);
        // The three characters of "<b>" count toward the cut, leaving 996 a's before the ellipsis,
        // 1000 units in all.
        QCOMPARE(seen, u"<b>"_s + QString(996, u'a') + u"…"_s);
        // Plain text keeps "<b>" visible as characters instead of starting bold.
        QCOMPARE(format, Qt::PlainText);
    }

    // A box with a short text is still wide enough for its whole title in the title bar, whose
    // font is larger and bolder, beside the window's icon and buttons.
    void theRealBoxHoldsItsTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("removal") << u"Silme Bölümü "_s;
        QTest::newRow("batch export") << u"Toplu Pdf Dosya Çıkartma Bölümü "_s;
    }
    void theRealBoxHoldsItsTitle()
    {
        QFETCH(QString, title);
        int width = 0;
        int needed = 0;
        WhenTheBoxShows<> answer([&](QMessageBox *box) {
            QFont bar = box->font();
            bar.setBold(true);
            // The title is measured in the box's font made bold, plus 72 pixels of room beside it
            // in the title bar.
            needed = QFontMetrics(bar).horizontalAdvance(title) + 3 * 24;
            width = box->width();
            box->button(QMessageBox::Ok)->click();
        });
        QtPrompter prompter;
        prompter.message(u"Tamam."_s, title, Icon::Information, Button::Ok, Button::Ok);
        QVERIFY2(width >= needed,
                 qPrintable(QString::number(width) + u" < "_s + QString::number(needed)));
    }

    // Qt's own file dialog fits the screen and cuts none of its column titles.
    void theFileDialogFitsAndCutsNoColumn()
    {
        QTemporaryDir folder;
        QFile(folder.filePath(u"tarama.pdf"_s)).open(QIODevice::WriteOnly);
        bool looked = false;
        WhenTheBoxShows<QFileDialog> answer([&](QFileDialog *dialog) {
            looked = true;
            const QRect room = dialog->screen()->availableGeometry();
            // The dialog passes if its frame lies inside the available area or, failing that, its
            // size is no larger than that area in either direction.
            QVERIFY(room.contains(dialog->frameGeometry()) ||
                    room.size().boundedTo(dialog->size()) == dialog->size());
            for (const QTreeView *view : dialog->findChildren<QTreeView *>()) {
                const QHeaderView *header = view->header();
                for (int column = 0; column < header->count(); ++column) {
                    // Hidden columns are skipped, since their width does not show.
                    if (header->isSectionHidden(column))
                        continue;
                    const QString text =
                        header->model()->headerData(column, Qt::Horizontal).toString();
                    // Each visible column has to be at least as wide as its title in the header's
                    // font.
                    QVERIFY2(header->sectionSize(column) >=
                                 header->fontMetrics().horizontalAdvance(text),
                             qPrintable(text));
                }
            }
            // Rejecting the dialog is what makes openFile return an empty string.
            dialog->reject();
        });
        QtPrompter prompter;
        QCOMPARE(prompter.openFile(u"Dosya Seç"_s, u"All Files (*.PDF)"_s, folder.path()),
                 QString());
        // Without this flag a dialog that never showed would leave the checks unrun and the test
        // passing.
        QVERIFY(looked);
    }

    // With Qt's Turkish translations the box's buttons speak Turkish.
    void theRealBoxSpeaksTurkish()
    {
        // The translations have to be in place before the box is built for its standard buttons to
        // take Turkish captions.
        QVERIFY(useTurkish(*QCoreApplication::instance()));
        QStringList captions;
        WhenTheBoxShows<> answer([&](QMessageBox *box) {
            for (auto button :
                 {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
                captions.append(box->button(button)->text().remove(u'&'));
            box->button(QMessageBox::Cancel)->click();
        });

        QtPrompter prompter;
        QCOMPARE(prompter.message(u"Emin misiniz?"_s, u"Soru"_s, Icon::Question,
                                  Button::Yes | Button::No | Button::Ok | Button::Cancel),
                 Button::Cancel);
        QCOMPARE(captions, (QStringList{u"Evet"_s, u"Hayır"_s, u"Tamam"_s, u"İptal"_s}));
        // The test also expects the default locale to be Turkish after useTurkish, with short
        // dates as day.month.year.
        QCOMPARE(QLocale().toString(QDate(2026, 12, 13), QLocale::ShortFormat), u"13.12.2026"_s);
    }
};

QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
