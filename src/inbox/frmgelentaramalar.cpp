/*
 * Lists the PDFs that scanInbox finds in the inbox folder, one table row each, and files the
 * ticked ones one after another through fileScan. Table rows line up with m_scans by index, so
 * each refill through Yenile rebuilds both together. m_unticked and m_lastRun are keyed by the
 * scan's path, so unticks and last-run outcomes carry over to the rows of a fresh read. m_filing
 * blocks a second run, the timer's refresh and the window's close until the filing loop ends.
 */
#include "frmgelentaramalar.h"

#include "platform/busycursor.h"
#include "platform/ownedwindow.h"
#include "platform/prompter.h"
#include "platform/runprogress.h"
#include "platform/screenfit.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Gelen Taramalar"_s;

// Column indices follow the header labels set on the table; only FileColumn carries the tick box.
enum Column
{
    FileColumn,
    NumberColumn,
    StateColumn,
};

} // namespace

FrmGelenTaramalar::FrmGelenTaramalar(Database &db, Prompter &prompter, const InstallPaths &paths,
                                     QWidget *parent)
    : QWidget(parent, kOwnedWindowFlags), m_db(db), m_prompter(prompter), m_paths(paths)
{
    setObjectName(u"FrmGelenTaramalar"_s);
    setWindowTitle(kTitle);

    LblKlasor = new QLabel(this);
    LblKlasor->setObjectName(u"LblKlasor"_s);
    LblKlasor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *refresh = new QPushButton(u"Yenile"_s, this);
    refresh->setObjectName(u"CmdYenile"_s);

    LstTaramalar = new QTableWidget(0, 3, this);
    LstTaramalar->setObjectName(u"LstTaramalar"_s);
    LstTaramalar->setHorizontalHeaderLabels({u"Tarama"_s, u"Dosya No"_s, u"Durum"_s});
    LstTaramalar->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstTaramalar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstTaramalar->verticalHeader()->hide();
    LstTaramalar->horizontalHeader()->setStretchLastSection(true);
    LstTaramalar->setWordWrap(false);

    CmdArsivle = new QPushButton(u"Arşivle"_s, this);
    CmdArsivle->setObjectName(u"CmdArsivle"_s);
    auto *close = new QPushButton(u"Kapat"_s, this);
    close->setObjectName(u"CmdKapat"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"Klasör:"_s, this));
    top->addWidget(LblKlasor, 1);
    top->addWidget(refresh);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CmdArsivle);
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LstTaramalar, 1);
    layout->addLayout(bottom);

    // The refresh skips a hidden window and a running filing, so m_scans is never replaced while
    // the filing loop holds a reference into it.
    m_stillWriting = new QTimer(this);
    m_stillWriting->setSingleShot(true);
    connect(m_stillWriting, &QTimer::timeout, this, [this] {
        if (isVisible() && !m_filing)
            Yenile();
    });
    connect(refresh, &QPushButton::clicked, this, &FrmGelenTaramalar::Yenile);
    connect(CmdArsivle, &QPushButton::clicked, this, &FrmGelenTaramalar::CmdArsivle_Click);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(fittedSize(this, QSize(twips(12000), twips(6000))));
}

void FrmGelenTaramalar::Yenile()
{
    const QString folder = inboxFolder(m_paths);
    LblKlasor->setText(folder.isEmpty() ? u"(ayarlanmamış)"_s : QDir::toNativeSeparators(folder));
    // The lambda ends the busy cursor once the read is done, before rows are built or a failure is
    // shown.
    const auto read = [&] {
        const BusyCursor busy;
        return scanInbox(m_db, m_paths, folder);
    }();
    // The clerk's unticks hold across a refill: a scan left out stays out.
    for (int row = 0; row < m_scans.size(); ++row) {
        // Rows without a tick box, and ticked rows, drop their path from m_unticked, so a scan
        // that becomes ready later comes back ticked.
        const QTableWidgetItem *item = LstTaramalar->item(row, FileColumn);
        if (item && (item->flags() & Qt::ItemIsUserCheckable) && !isTicked(row))
            m_unticked.insert(m_scans.at(row).path);
        else
            m_unticked.remove(m_scans.at(row).path);
    }
    // A failed read leaves an empty list: the table empties and "Arşivle" is disabled below.
    m_scans = read ? *read : QList<InboxScan>();
    // Clearing to zero rows first means every cell of the new rows is a fresh item, with no
    // leftover check state or colour.
    LstTaramalar->setRowCount(0);
    LstTaramalar->setRowCount(int(m_scans.size()));
    for (int row = 0; row < m_scans.size(); ++row) {
        const InboxScan &scan = m_scans.at(row);
        const bool ready = scan.state == InboxScan::State::Ready;
        auto *name = new QTableWidgetItem(scan.fileName);
        name->setToolTip(scan.path);
        auto *number = new QTableWidgetItem(scan.fileNumber);
        // What the last run did with a scan still here stays in sight until the next run.
        const QString lastRun = m_lastRun.value(scan.path);
        // The last run's outcome comes first, then the planned target for ready scans, then the
        // reason a scan will be skipped.
        auto *state = new QTableWidgetItem(!lastRun.isEmpty() ? lastRun
                                           : ready ? u"Arşivlenecek: "_s + scan.targetPath
                                                   : u"Atlanacak: "_s + scan.reason());
        state->setToolTip(state->text());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Only Ready scans get a tick box, ticked unless the clerk unticked that path before; the
        // other rows are greyed with the disabled text colour.
        if (ready) {
            name->setFlags(flags | Qt::ItemIsUserCheckable);
            name->setCheckState(m_unticked.contains(scan.path) ? Qt::Unchecked : Qt::Checked);
        } else {
            name->setFlags(flags);
            for (QTableWidgetItem *item : {name, number, state})
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
        number->setFlags(flags);
        state->setFlags(flags);
        LstTaramalar->setItem(row, FileColumn, name);
        LstTaramalar->setItem(row, NumberColumn, number);
        LstTaramalar->setItem(row, StateColumn, state);
    }
    LstTaramalar->resizeColumnToContents(FileColumn);
    LstTaramalar->resizeColumnToContents(NumberColumn);
    // Enabled when any scan is ready, even if all are unticked; the click then reports that none
    // is ticked.
    CmdArsivle->setEnabled(std::any_of(m_scans.cbegin(), m_scans.cend(), [](const InboxScan &s) {
        return s.state == InboxScan::State::Ready;
    }));
    // A scan the scanner is still writing is looked at again once it may have settled, so the
    // clerk need not press "Yenile" for it.
    if (std::any_of(m_scans.cbegin(), m_scans.cend(),
                    [](const InboxScan &s) { return s.state == InboxScan::State::Writing; }))
        m_stillWriting->start((inboxSettleSeconds(m_paths, kDefaultSettleSeconds) + 1) * 1000);
    else
        m_stillWriting->stop();
    // Number 0 marks scanInbox's own folder and setting messages, shown as plain text; other
    // failures go through showFailure.
    if (!read) {
        if (read.failure().number == 0)
            m_prompter.message(read.failure().description, kTitle, Icon::Critical);
        else
            m_prompter.showFailure(read.failure());
    }
}

// The checkable flag is set only on ready rows, so a greyed row never counts; a missing item gives
// false.
bool FrmGelenTaramalar::isTicked(int row) const
{
    const QTableWidgetItem *item = LstTaramalar->item(row, FileColumn);
    return item && (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked;
}

// Does nothing for rows that are not ready or are out of range.
void FrmGelenTaramalar::setTicked(int row, bool ticked)
{
    if (QTableWidgetItem *item = LstTaramalar->item(row, FileColumn);
        item && (item->flags() & Qt::ItemIsUserCheckable))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void FrmGelenTaramalar::CmdArsivle_Click()
{
    // Guards against a second click while the run lets events through.
    if (m_filing)
        return;
    // Row indices into m_scans, which stays unchanged until the Yenile at the end.
    QList<int> ticked;
    for (int row = 0; row < m_scans.size(); ++row) {
        if (isTicked(row))
            ticked.append(row);
    }
    if (ticked.isEmpty()) {
        m_prompter.message(u"Arşivlenecek tarama işaretlenmedi !!"_s, kTitle, Icon::Critical);
        return;
    }

    // Cancel stops after the scan at hand: a store is never cut in the middle.
    RunProgress progress(this, u"PrgArsivle"_s, kTitle, int(ticked.size()));
    // m_filing holds the window open and stops the timer's refresh; clearing m_closeAsked drops
    // any earlier request.
    m_filing = true;
    m_closeAsked = false;

    // Cleared so the rows show only this run's outcomes.
    m_lastRun.clear();
    QStringList failures;
    int filed = 0;
    int failed = 0;
    bool databaseDown = false;
    int done = 0;
    // done counts the scans tried; the break adds the current one first. For example, with 5
    // ticked and a stop after the second, 3 are reported as not tried.
    for (; done < ticked.size(); ++done) {
        const InboxScan &scan = m_scans.at(ticked.at(done));
        progress.step(done, QString::number(done + 1) + u" / "_s + QString::number(ticked.size()) +
                                u": "_s + scan.fileName);
        const FiledScan outcome = [&] {
            const BusyCursor busy;
            return fileScan(m_db, m_paths, scan);
        }();
        switch (outcome.result()) {
        case FiledScan::Result::Filed:
            ++filed;
            m_lastRun.insert(scan.path, u"Arşivlendi: "_s + outcome.text());
            break;
        case FiledScan::Result::Skipped:
            m_lastRun.insert(scan.path, u"Atlandı: "_s + outcome.text());
            break;
        case FiledScan::Result::Failed:
            ++failed;
            failures.append(scan.fileName + u": "_s + outcome.text());
            m_lastRun.insert(scan.path, u"Arşivlenemedi: "_s + outcome.text());
            break;
        }
        progress.settle();
        // Without the database every later scan would wait for it in turn.
        databaseDown = outcome.databaseDown();
        if (databaseDown || progress.stopAsked() || m_closeAsked) {
            ++done;
            break;
        }
    }
    // m_filing is cleared before the early return, so the window can close when the program ends.
    progress.close();
    m_filing = false;
    // Ended with the program: the clerk knew the filing would stop.
    if (m_closeAsked)
        return;

    // The counts cover every listed scan. With 10 listed, 3 filed and 1 failed, 6 are counted as
    // skipped, including unticked and not-ready ones.
    const int total = int(m_scans.size());
    QString text = inboxSummaryLine(total, filed, failed, total - filed - failed);
    if (done < ticked.size())
        text += u"\r\n"_s +
                (databaseDown ? u"Veri tabanına ulaşılamadığı için kalan "_s
                              : u"İşlem durdurulduğu için kalan "_s) +
                QString::number(ticked.size() - done) + u" tarama denenmedi."_s;
    if (!failures.isEmpty())
        text += u"\r\n\r\n"_s + failures.join(u"\r\n"_s);
    // Other views are told only when a declaration really gained a PDF.
    if (filed > 0)
        emit archiveChanged();
    // The refill keeps the unticks from the rows still shown and puts this run's outcomes in view
    // behind the message.
    Yenile();
    m_prompter.message(text, kTitle, failed > 0 ? Icon::Warning : Icon::Information);
}

// While filing, the close is refused; endRun is what stops the loop when the program ends.
void FrmGelenTaramalar::closeEvent(QCloseEvent *event)
{
    // A store is never cut in the middle: the window stays while the filing runs.
    if (m_filing) {
        event->ignore();
    } else {
        event->accept();
    }
}
