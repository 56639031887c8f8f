/*
 * Drives the record page for tests. RecordStation holds a connection, a scripted prompter, a
 * recording shell and the page it opens, and finds the page's widgets by object name.
 * RecordFixture adds a temporary customs database, a test install pointing at it, a scanner inbox
 * and the main window, whose hand-off pair its pages are opened through. The helpers write padded
 * sample scans, date files into the past, add SQLite triggers that make DOSYALAR updates fail or
 * report no rows, and set root's file rights aside. Any failure to prepare a test's files aborts
 * the program with qFatal.
 */
#include "recordfixture.h"

#include "platform/clock.h"

#include "db/customsschema.h"
#include "demo/demodata.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <qt_windows.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

RecordStation::RecordStation(const QString &connectionName) : db(connectionName) {}

RecordStation::~RecordStation() = default;

bool RecordStation::connect(const ConnectionSettings &settings, const InstallPaths &paths)
{
    m_paths = paths;
    return bool(db.open(settings, 0));
}

FrmMenuGuncelleme &RecordStation::open(const QString &id)
{
    // The old page goes first, so a station never holds two pages at once.
    m_page.reset();
    m_handOff->set(u"ID"_s, id);
    m_page = std::make_unique<FrmMenuGuncelleme>(*m_handOff, db, prompter, shell, m_paths);
    m_page->show();
    // Form_Load runs after show, so the page is filled while it is a visible window.
    m_page->Form_Load();
    return *m_page;
}

QString RecordStation::text(const QString &name) const
{
    if (const auto *edit = child<QLineEdit>(name))
        return edit->text();
    if (const auto *box = child<QPlainTextEdit>(name))
        return box->toPlainText();
    // A name matching neither kind aborts the test program rather than returning empty text, so a
    // misspelt name cannot pass as an empty field.
    qFatal("no text field %s", qPrintable(name));
}

QStringList RecordStation::listed(const QString &name) const
{
    QStringList items;
    const auto *list = child<QListWidget>(name);
    for (int row = 0; row < list->count(); ++row)
        items.append(list->item(row)->text());
    return items;
}

void RecordStation::click(const QString &button)
{
    auto *widget = child<QPushButton>(button);
    if (!widget)
        qFatal("no button %s", qPrintable(button));
    widget->click();
}

void RecordStation::choose(const QString &path)
{
    // The answer is queued before the click so that the file dialog the button opens takes it; an
    // answer left unused fails the test when the prompter goes.
    prompter.chooseNext(path);
    click(u"CmdDosyaSec"_s);
}

void RecordStation::selectLast()
{
    auto *list = child<QListWidget>(u"LstPath"_s);
    // On an empty list the row is -1, which leaves no row current.
    list->setCurrentRow(list->count() - 1);
}

RecordFixture::RecordFixture() : RecordStation(u"record-page"_s)
{
    // Each step that fails returns with m_ok still false, so ok() tells the test whether setup got
    // through.
    if (!customs.ok())
        return;
    install.writeConnection(customs.settings());
    install.writeArchiveLocation(install.archiveRoot());
    m_inbox = install.root() + u"/Gelen Taramalar"_s;
    if (!QDir().mkpath(m_inbox) || !connect(customs.settings(), install.paths()))
        return;
    m_main = std::make_unique<FrmAnamenu>(db, prompter, shell, install.paths());
    // From here on the station's pages take their key from the main window's pair, as the main
    // list would hand it to them.
    useHandOff(m_main->handOff());
    m_ok = true;
}

RecordFixture::~RecordFixture()
{
    // The page is closed before the main window goes, because the station's hand-off pointer
    // points into the main window.
    close();
    m_main.reset();
}

std::unique_ptr<RecordStation> RecordFixture::station(const QString &name)
{
    // A connection failure aborts the program rather than returning an unusable station.
    auto other = std::make_unique<RecordStation>(name);
    if (!other->connect(customs.settings(), install.paths()))
        qFatal("station %s cannot connect", qPrintable(name));
    return other;
}

QString RecordFixture::scan(const QString &name, qint64 size)
{
    const QString path = m_inbox + u'/' + name;
    if (!writeSamplePdf(path, {u"GÜMRÜK BEYANNAMESİ"_s, name}))
        qFatal("cannot write %s", qPrintable(path));
    QFile file(path);
    // Padded as an incremental update would be: the file still ends in "%%EOF".
    if (file.size() < size && (!file.open(QIODevice::Append) ||
                               file.write(QByteArray(size - file.size(), '\n') + "%%EOF\n") < 0))
        qFatal("cannot pad %s", qPrintable(path));
    file.close();
    // Dated after padding, because the append itself moves the modification time to now.
    settled(path);
    return path;
}

void RecordFixture::settled(const QString &path)
{
    // Scanned a while ago: the inbox takes only scans that stopped changing.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(Clock::now().addSecs(-600), QFileDevice::FileModificationTime))
        qFatal("cannot date %s", qPrintable(path));
}

QString RecordFixture::monthFolder(const QString &year, const QString &month) const
{
    return archiveFolders(install.archiveRoot(), year, month).targetFolder;
}

void RecordFixture::failUpdates()
{
    const auto created =
        customs.db().execute(u"CREATE TRIGGER dbo.kayit_reddi BEFORE UPDATE ON DOSYALAR "
                             u"BEGIN SELECT RAISE(ABORT, 'sunucu kaydı reddetti'); END"_s);
    if (!created)
        qFatal("the trigger was not created: %s", qPrintable(created.failure().description));
}

void RecordFixture::hideRowCounts()
{
    // The trigger writes the row itself and then skips the statement's own change, so the
    // statement counts none.
    QStringList columns;
    // Only the nine attachment columns are copied from NEW, so any other column the UPDATE changes
    // is lost. The nested UPDATE does not set the trigger off again as long as SQLite's recursive
    // triggers stay off, their default.
    for (int slot = 1; slot <= 9; ++slot)
        columns.append(attachmentColumn(slot) + u" = NEW."_s + attachmentColumn(slot));
    const auto created = customs.db().execute(
        u"CREATE TRIGGER dbo.sayimsiz BEFORE UPDATE ON DOSYALAR BEGIN UPDATE DOSYALAR SET "_s +
        columns.join(u", "_s) + u" WHERE DOSYAID = NEW.DOSYAID; SELECT RAISE(IGNORE); END"_s);
    if (!created)
        qFatal("the trigger was not created: %s", qPrintable(created.failure().description));
}

QByteArray RecordFixture::bytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RecordFixture::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList RecordFixture::entries(const QString &folder)
{
    // Hidden and System bring in dot files and special files such as FIFOs; sorting by name lets
    // the lists be compared directly.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

#ifdef Q_OS_LINUX
namespace {

// The effective capability set of this thread, through the raw system call (no libcap).
bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    // Version 3 works on two data words; a pid of 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return (set ? ::syscall(SYS_capset, &header, data) : ::syscall(SYS_capget, &header, data)) == 0;
}

// Both rights lie in the first data word, since their bit numbers are below 32.
constexpr unsigned kFileRights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

} // namespace

WithoutFileRights::WithoutFileRights()
{
    __user_cap_data_struct data[2]{};
    // Nothing is done unless the process runs as root with one of the rights in effect; m_dropped
    // then stays false and the destructor does nothing either.
    if (::geteuid() != 0 || !capabilities(data, false) || !(data[0].effective & kFileRights))
        return;
    data[0].effective &= ~kFileRights;
    m_dropped = capabilities(data, true);
    if (!m_dropped)
        qFatal("cannot set the file rights aside");
}

WithoutFileRights::~WithoutFileRights()
{
    __user_cap_data_struct data[2]{};
    if (m_dropped && capabilities(data, false)) {
        // Only rights still in the permitted set are put back, because capset refuses an effective
        // bit outside it.
        data[0].effective |= kFileRights & data[0].permitted;
        capabilities(data, true);
    }
}
#else
// Elsewhere the tests run without rights beyond a clerk's.
WithoutFileRights::WithoutFileRights() = default;
WithoutFileRights::~WithoutFileRights() = default;
#endif

bool RecordFixture::hardLink(const QString &existing, const QString &name)
{
#ifdef Q_OS_WIN
    // CreateHardLinkW takes the new name first, link takes the existing file first.
    return CreateHardLinkW(reinterpret_cast<const wchar_t *>(name.utf16()),
                           reinterpret_cast<const wchar_t *>(existing.utf16()), nullptr);
#else
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) ==
           0;
#endif
}
