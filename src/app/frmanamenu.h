#pragma once

#include "common/handoff.h"
#include "common/settingsfiles.h"

#include <QMainWindow>
#include <QPointer>

class Database;
class ListPanel;
class Prompter;
class QFrame;
class QLineEdit;
class QTabBar;
class SettingsPanel;
class Shell;
class FrmMenuGuncelleme;
class SearchPanel;

// The main window, open for the whole run: the command strip, the menu, the tab strip over the
// list, search, settings and about panels, and the hidden hand-off pair through which a window
// tells the next one which declaration or criterion to take.
class FrmAnamenu : public QMainWindow
{
    Q_OBJECT

public:
    FrmAnamenu(Database &db, Prompter &prompter, Shell &shell, const InstallPaths &paths,
               QWidget *parent = nullptr);
    ~FrmAnamenu() override;

    // The start-up sequence, run before the window is first shown. Returns false when the
    // program is to end at once (product not installed, attachment columns refused or failed).
    bool Form_Load();
    void setLoginTimeout(int seconds) { m_loginTimeout = seconds; }

    // "*" while the start-up sequence runs; "" once it has finished.
    const QString &YuklemeIsareti() const { return m_yuklemeIsareti; }

    void Islemler();
    void DosyaArastir();
    void Ayarlar();
    void Program();
    void Cikis();
    void TabAna_Click();
    void frame_Visible_False();
    // The record-page hand-off for a data row of the main list.
    void fg1_DblClick(int row);

    QString TxtEnSonMenu() const;
    QString TxtEnSonDeger() const;
    void setHandOff(const QString &menu, const QString &value);
    // The pair itself, handed to the windows that read or write it.
    HandOff &handOff() { return m_handOff; }

    ListPanel *listPanel() const { return m_listPanel; }
    // The record page opened last, while it is open.
    FrmMenuGuncelleme *recordPage() const;
    SearchPanel *searchPanel() const { return m_searchPanel; }
    const InstallPaths &paths() const { return m_paths; }

signals:
    // The exit command has closed the connection; the program ends now.
    void exitRequested();

protected:
    // Where a chosen scan would be lost or work cut short, the clerk is asked first. Open
    // record pages are then asked to close; while one stays open, the window stays, unless the
    // clerk chose to end: the program then ends, and the work with it.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildCommandStrip(QWidget *central);
    void buildMenu();
    void buildTabs(QWidget *central);
    void buildStatusBar();
    void showPanel(QFrame *panel);
    // Opens the record page of the declaration the hand-off pair names. A page opened from the
    // main list holds this window until it closes; one opened from a search result leaves it
    // usable, so that further pages can open beside it.
    // Returns false, having told the clerk, when the archive location is unusable.
    bool openRecordPage(bool holdsThisWindow);
    // What ending the program now would lose or cut short, a line each: a chosen scan not yet
    // stored, a mail going out, an export or a filing under way.
    QStringList unfinishedWork() const;
    // True when nothing would be lost, or the clerk, told what would, still wants to end.
    bool endAnyway();
    // Asks an export or a filing under way to stop after the item at hand.
    void stopRunningWork();
    // Disables this window while `window` is open, leaving that window and the record pages
    // usable. Returns the control that had the keyboard here.
    QPointer<QWidget> holdWhileOpen(QWidget *window);
    // Once a window that held this one has gone: this window is active again, with the
    // keyboard on `control`.
    void takeKeyboardBack(QWidget *control);
    void openSearchResults();
    void openPicker();
    void openInbox();
    void openArchiveCheck();
    // Places the body, the tab strip and the panels: at the design size as designed, and grown
    // by what the window has grown.
    void layoutBody();
    // Widens the window, as far as the screen allows, so that the list's columns all show.
    void widenForTheList();

    Database &m_db;
    Prompter &m_prompter;
    Shell &m_shell;
    InstallPaths m_paths;
    HandOff m_handOff;
    int m_loginTimeout = 15;
    QString m_yuklemeIsareti;

    QTabBar *TabAna = nullptr;
    QFrame *m_body = nullptr;
    QFrame *m_strip = nullptr;
    ListPanel *m_listPanel = nullptr;
    SearchPanel *m_searchPanel = nullptr;
    SettingsPanel *m_settingsPanel = nullptr;
    QFrame *FrameProgram = nullptr;
    QLineEdit *m_txtEnSonDeger = nullptr;
    QLineEdit *m_txtEnSonMenu = nullptr;
    QList<QPointer<FrmMenuGuncelleme>> m_recordPages;
    QPointer<QWidget> m_inbox;
    QPointer<QWidget> m_archiveCheck;
    bool m_placed = false;
    int m_shownTab = 0; // the tab of the panel shown, for "Çıkış" answered "Hayır"
};
