#include "recordfixture.h"

#include "app/demodata.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

RecordFixture::RecordFixture()
{
    if (!customs.ok())
        return;
    install.writeConnection(customs.settings());
    install.writeArchiveLocation(install.archiveRoot());
    m_inbox = install.root() + u"/Gelen Taramalar"_s;
    if (!QDir().mkpath(m_inbox) || !db.open(customs.settings(), 0))
        return;
    m_main = std::make_unique<FrmAnamenu>(db, prompter, shell, install.paths());
    m_ok = true;
}

RecordFixture::~RecordFixture()
{
    m_page.reset();
    m_main.reset();
}

FrmMenuGuncelleme &RecordFixture::open(const QString &id)
{
    m_page.reset();
    m_main->setHandOff(u"ID"_s, id);
    m_page = std::make_unique<FrmMenuGuncelleme>(m_main->handOff(), db, prompter, shell, install.paths());
    m_page->show();
    m_page->Form_Load();
    return *m_page;
}

QString RecordFixture::text(const QString &name) const
{
    if (const auto *edit = child<QLineEdit>(name))
        return edit->text();
    if (const auto *box = child<QPlainTextEdit>(name))
        return box->toPlainText();
    qFatal("no text field %s", qPrintable(name));
}

QStringList RecordFixture::listed(const QString &name) const
{
    QStringList items;
    const auto *list = child<QListWidget>(name);
    for (int row = 0; row < list->count(); ++row)
        items.append(list->item(row)->text());
    return items;
}

void RecordFixture::click(const QString &button)
{
    auto *widget = child<QPushButton>(button);
    if (!widget)
        qFatal("no button %s", qPrintable(button));
    widget->click();
}

void RecordFixture::choose(const QString &path)
{
    prompter.chooseNext(path);
    click(u"CmdDosyaSec"_s);
}

QString RecordFixture::scan(const QString &name, qint64 size)
{
    const QString path = m_inbox + u'/' + name;
    if (!writeSamplePdf(path, {u"GÜMRÜK BEYANNAMESİ"_s, name}))
        qFatal("cannot write %s", qPrintable(path));
    QFile file(path);
    if (file.size() < size &&
        (!file.open(QIODevice::Append) || file.write(QByteArray(size - file.size(), '\n')) < 0))
        qFatal("cannot pad %s", qPrintable(path));
    return path;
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

QByteArray RecordFixture::bytes(const QString &path)
{
    QFile file(path);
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
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
