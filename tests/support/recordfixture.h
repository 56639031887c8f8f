#pragma once

#include "app/frmanamenu.h"
#include "customsfixture.h"
#include "platform/database.h"
#include "record/frmmenuguncelleme.h"
#include "scriptedprompter.h"
#include "testinstall.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include <memory>

// The record page over a SQLite customs database, as a clerk meets it: the main window holding
// the hand-off pair, the page opened on one declaration, and a scanner inbox of PDFs to choose.
class RecordFixture
{
public:
    RecordFixture();
    ~RecordFixture();

    bool ok() const { return m_ok; }

    // Hands the key over as the main list does, then shows and fills the page.
    FrmMenuGuncelleme &open(const QString &id);
    FrmMenuGuncelleme &open(int id) { return open(QString::number(id)); }

    FrmAnamenu &main() { return *m_main; }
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

    // A scanned PDF in the inbox, of at least `size` bytes (padded), unique by its name.
    QString scan(const QString &name, qint64 size = 0);
    QString inbox() const { return m_inbox; }
    // root/yyyy/yyyy_MM/ of the archive, with its trailing separator.
    QString monthFolder(const QString &year, const QString &month) const;
    // Makes every later UPDATE of DOSYALAR fail, as a refusing server would.
    void failUpdates();

    static QByteArray bytes(const QString &path);
    static void write(const QString &path, const QByteArray &bytes);
    // Every file of a folder, hidden and temporary ones included.
    static QStringList entries(const QString &folder);

    CustomsFixture customs;
    TestInstall install;
    ScriptedPrompter prompter;
    RecordingShell shell;
    Database db{QStringLiteral("record-page")};

private:
    std::unique_ptr<FrmAnamenu> m_main;
    std::unique_ptr<FrmMenuGuncelleme> m_page;
    QString m_inbox;
    bool m_ok = false;
};
