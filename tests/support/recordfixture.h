#pragma once

#include "app/frmanamenu.h"
#include "common/handoff.h"
#include "customsfixture.h"
#include "platform/database.h"
#include "record/frmmenuguncelleme.h"
#include "scriptedprompter.h"
#include "testinstall.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include <QDir>

#include <memory>

// A path as the program shows and records it: with Windows' own separator there.
inline QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// One workstation's record page over the office's customs database and archive: its own
// connection, its own boxes and its own hand-off pair.
class RecordStation
{
public:
    explicit RecordStation(const QString &connectionName);
    virtual ~RecordStation();
    RecordStation(const RecordStation &) = delete;
    RecordStation &operator=(const RecordStation &) = delete;

    // Opens the station's connection on the office's database.
    bool connect(const ConnectionSettings &settings, const InstallPaths &paths);

    // Hands the key over as the main list does, then shows and fills the page.
    FrmMenuGuncelleme &open(const QString &id);
    FrmMenuGuncelleme &open(int id) { return open(QString::number(id)); }
    void close() { m_page.reset(); }

    FrmMenuGuncelleme &page() { return *m_page; }
    template <typename T> T *child(const QString &name) const
    {
        return m_page->findChild<T *>(name);
    }
    QString text(const QString &name) const; // a line edit or text box of the page
    QStringList listed(const QString &name = QStringLiteral("LstPath")) const;
    void click(const QString &button);
    // "Dosya Seç" with the file dialog answering `path`.
    void choose(const QString &path);
    // Selects the last stored PDF, as "Sil" wants.
    void selectLast();

    ScriptedPrompter prompter;
    RecordingShell shell;
    Database db;

protected:
    // The pair the station's pages are handed over through (the main window's, for one).
    void useHandOff(HandOff &handOff) { m_handOff = &handOff; }

private:
    HandOff m_ownHandOff;
    HandOff *m_handOff = &m_ownHandOff;
    InstallPaths m_paths;
    std::unique_ptr<FrmMenuGuncelleme> m_page;
};

// The record page over a SQLite customs database, as a clerk meets it: the main window holding
// the hand-off pair, the page opened on one declaration, and a scanner inbox of PDFs to choose.
// Further stations work on the same database and archive.
class RecordFixture : public RecordStation
{
public:
    RecordFixture();
    ~RecordFixture() override;

    bool ok() const { return m_ok; }

    FrmAnamenu &main() { return *m_main; }
    // Another workstation of the office, connected to the same database and archive.
    std::unique_ptr<RecordStation> station(const QString &name);

    // A scanned PDF in the inbox, of at least `size` bytes (padded), unique by its name, written
    // some minutes ago.
    QString scan(const QString &name, qint64 size = 0);
    // Dates the file some minutes back, as a scan that has lain in the inbox a while.
    static void settled(const QString &path);
    // Gives the file a second name (a hard link).
    static bool hardLink(const QString &existing, const QString &name);
    QString inbox() const { return m_inbox; }
    // root/yyyy/yyyy_MM/ of the archive, with its trailing separator.
    QString monthFolder(const QString &year, const QString &month) const;
    // Makes every later UPDATE of DOSYALAR fail, as a refusing server would.
    void failUpdates();
    // Every later UPDATE of DOSYALAR writes its row but reports none, as a table trigger can
    // leave a driver without a row count.
    void hideRowCounts();

    static QByteArray bytes(const QString &path);
    static void write(const QString &path, const QByteArray &bytes);
    // Every file of a folder, hidden and temporary ones included.
    static QStringList entries(const QString &folder);

    CustomsFixture customs;
    TestInstall install;

private:
    std::unique_ptr<FrmAnamenu> m_main;
    QString m_inbox;
    bool m_ok = false;
};

// Reads and writes as a clerk's account would: where the tests run as root, the rights that let
// root past a file's permissions are set aside (from this thread's effective set) until it goes
// out of scope, so a file without read permission cannot be read.
class WithoutFileRights
{
public:
    WithoutFileRights();
    ~WithoutFileRights();
    WithoutFileRights(const WithoutFileRights &) = delete;
    WithoutFileRights &operator=(const WithoutFileRights &) = delete;

private:
    bool m_dropped = false;
};
