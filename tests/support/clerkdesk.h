/*
 * A test desk that drives the real main window as a clerk would. The constructor builds a small
 * customs database and an archive folder holding one PDF, writes the install's connection and
 * archive settings, then loads and shows the main window with the archive checkbox ticked. The
 * helpers reach windows by object name through the main window's children, either by calling its
 * handlers or by clicking its controls. Each step ends with settle() so that later lookups see
 * finished windows.
 */
#pragma once

// A clerk's desk for tests through the real windows: the main window over a small customs
// database and an archive, and a way to open each window as a clerk opens it.

#include "app/frmanamenu.h"
#include "check/frmarsivkontrol.h"
#include "common/settingsfiles.h"
#include "customsfixture.h"
#include "demo/demodata.h"
#include "inbox/frmgelentaramalar.h"
#include "list/listpanel.h"
#include "mail/mailwindow.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/datagrid.h"
#include "platform/resultsetmodel.h"
#include "platform/usersettings.h"
#include "record/frmmenuguncelleme.h"
#include "recordfixture.h"
#include "scriptedprompter.h"
#include "search/frmdosyaarastir.h"
#include "search/frmkodtablosu.h"
#include "testinstall.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace clerkdesk {

using namespace Qt::StringLiterals;

// Deletions and posted relayouts carried out.
inline void settle()
{
    // processEvents does not run deferred deletions, so windows closed with deleteLater are
    // removed first and cannot turn up in findChild afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Layout requests posted while the events above ran are applied last, so geometry is final
    // when a test reads it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Set to true before the record page opens, so the page is built with its preview shown.
inline const QString kPreviewKey = u"FrmMenuGuncelleme/preview"_s;

// The main window on two recent declarations of this year, the first with a stored PDF, both
// found by the tariff code search; archived files are listed too.
struct ClerkDesk
{
    CustomsFixture customs;
    TestInstall install;
    ScriptedPrompter prompter;
    RecordingShell shell;
    Database db;
    std::unique_ptr<FrmAnamenu> window;
    std::unique_ptr<WindowMailClient> mail;
    // Full path of the PDF written for declaration 11; it is stored in its Pdfpath column and
    // attached by the mail window.
    QString stored;

    ClerkDesk()
    {
        // Lookups go in first so that declaration 11's GONDERICIADRESID of 1 points at an existing
        // ADRES row.
        customs.addLookups();
        const QDate recent = Clock::today().addDays(-2);
        // The folder is the archive root, then the four-digit year, then year_month, each followed
        // by a slash; the file name is the year followed by _000001.pdf.
        const QString month = install.archiveRoot() + recent.toString(u"/yyyy/yyyy_MM/"_s);
        QDir().mkpath(month);
        stored = month + recent.toString(u"yyyy"_s) + u"_000001.pdf"_s;
        writeSamplePdf(stored, {u"GÜMRÜK BEYANNAMESİ"_s});
        // Declaration 11 gets three items and declaration 12 gets one, all with the GTIP that
        // search() types.
        customs.addDeclaration(11, recent.year(), 1, sqlDate(recent), 3,
                               {{u"Pdfpath"_s, stored}, {u"GONDERICIADRESID"_s, 1}});
        customs.addDeclaration(12, recent.year(), 2, sqlDate(recent), 1);
        install.writeConnection(customs.settings());
        install.writeArchiveLocation(install.archiveRoot());
        QDir().mkpath(install.root() + u"/Gelen Taramalar"_s);
        writeInboxFolder(install.paths(), install.root() + u"/Gelen Taramalar"_s);
        // Clears settings left by earlier tests, such as the preview key, before the window reads
        // them.
        userSettings()->clear();
        // Connection and archive settings are written above because the window is constructed
        // after them.
        window = std::make_unique<FrmAnamenu>(db, prompter, shell, install.paths());
        window->Form_Load();
        window->show();
        QTest::mouseClick(child<QCheckBox>(u"ChkArsiv"_s), Qt::LeftButton);
        settle();
    }

    template <typename T = QWidget> T *child(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    // Scans column 0 of the list model for the id; returns -1 when the declaration is not listed.
    int row(int id) const
    {
        const ResultSetModel *model = window->listPanel()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->text(row, 0).toInt() == id)
                return row;
        }
        return -1;
    }
    // A double click on the declaration's row of the list.
    FrmMenuGuncelleme *openFromTheList(int id)
    {
        window->fg1_DblClick(row(id));
        settle();
        return window->recordPage();
    }
    FrmDosyaArastir *search()
    {
        window->DosyaArastir();
        // Both boxes are ticked so that archived and non-archived declarations are searched.
        child<QCheckBox>(u"ChkAraArsiv"_s)->setChecked(true);
        child<QCheckBox>(u"ChkAraArsivOlmayan"_s)->setChecked(true);
        child<QLineEdit>(u"txtGTIP"_s)->setText(u"8471300000"_s);
        QTest::mouseClick(child<QAbstractButton>(u"CmdGTIP"_s), Qt::LeftButton);
        settle();
        // Returns the first search window under the main window, or null if none opened.
        return window->findChild<FrmDosyaArastir *>();
    }
    // Enter on the declaration's row of the search results.
    void openFromTheResults(int id)
    {
        FrmDosyaArastir *results = search();
        DataGrid *grid = results->grid();
        // The loop does not stop at a match, so the last matching row becomes current; with no
        // match the current row is left as it was and Enter is still sent.
        for (int row = 0; row < grid->resultModel()->rowCount(); ++row) {
            if (grid->resultModel()->text(row, 0).toInt() == id)
                grid->setCurrentIndex(grid->model()->index(row, 0));
        }
        QTest::keyClick(grid, Qt::Key_Return);
        settle();
    }
    // Opens the window a clerk opens this way and returns it.
    QWidget *open(const QString &which)
    {
        // A bare "main window" calls no handler and just returns the main window.
        if (which.startsWith(u"main window"_s)) {
            if (which.endsWith(u"search"_s))
                window->DosyaArastir();
            else if (which.endsWith(u"settings"_s))
                window->Ayarlar();
            else if (which.endsWith(u"about"_s))
                window->Program();
            return window.get();
        }
        if (which == u"record page with its preview"_s) {
            userSettings()->setValue(kPreviewKey, true);
            FrmMenuGuncelleme *page = openFromTheList(11);
            // Selects the first stored path so the preview has a file to show.
            page->findChild<QListWidget *>(u"LstPath"_s)->setCurrentRow(0);
            return page;
        }
        if (which == u"record page"_s)
            return openFromTheList(11);
        if (which == u"mail window"_s) {
            FrmMenuGuncelleme *page = openFromTheList(11);
            // Kept in a member so the mail client outlives this call; opening another mail window
            // destroys the previous one.
            mail = std::make_unique<WindowMailClient>(install.paths(), prompter, page);
            MailItem item;
            item.to = u"ops@gumruk.test"_s;
            // The subject is copied from the record page's mail area.
            item.subject = page->mailArea().subject->toPlainText();
            item.attachments = {stored};
            item.htmlBody = u"<p>2025/000001 Dosya Numaralı Arşiv Bilgisi</p>"_s;
            mail->display(item);
            return mail->shownWindow();
        }
        if (which == u"picker"_s) {
            window->DosyaArastir();
            QTest::mouseClick(child<QAbstractButton>(u"CmdKODGONDERICIADRESID"_s), Qt::LeftButton);
            settle();
            return window->findChild<FrmKodTablosu *>();
        }
        if (which == u"search results"_s)
            return search();
        if (which == u"export panel"_s) {
            FrmDosyaArastir *results = search();
            QTest::mouseClick(results->findChild<QPushButton *>(u"CmdPdfTopluCikart"_s),
                              Qt::LeftButton);
            // Returns the search window that holds the panel, without settling after the click.
            return results;
        }
        if (which == u"scan inbox"_s) {
            child<QAction>(u"MnuGelenTaramalar"_s)->trigger();
            return window->findChild<FrmGelenTaramalar *>();
        }
        // Any other name opens the archive check window.
        child<QAction>(u"MnuArsivKontrol"_s)->trigger();
        return window->findChild<FrmArsivKontrol *>();
    }
    QList<FrmMenuGuncelleme *> pages() const
    {
        QList<FrmMenuGuncelleme *> open;
        // Record pages that are hidden but not yet deleted are left out.
        for (FrmMenuGuncelleme *page : window->findChildren<FrmMenuGuncelleme *>()) {
            if (page->isVisible())
                open.append(page);
        }
        return open;
    }
};

} // namespace clerkdesk
