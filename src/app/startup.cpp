#include "startup.h"

#include "platform/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

Status removeIfThere(const QString &path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        return permissionDenied(path);
    return {};
}

// Creates the connection, archive location and placeholder files, asks for the four values and
// writes them, and points the archive at "C:" until the user sets it.
Status firstRunDialogue(const InstallPaths &paths, Prompter &prompter)
{
    for (const QString &path : {paths.archiveLocationFile(), paths.placeholderFile()}) {
        if (Status removed = removeIfThere(path); !removed)
            return removed;
    }
    if (Status created = writeSettingsLines(paths.connectionFile(), {}, true); !created)
        return created;
    for (const QString &path : {paths.archiveLocationFile(), paths.placeholderFile()}) {
        if (Status created = writeSettingsLines(path, {}); !created)
            return created;
    }

    const QString title = u"İlk kurulum İşlemleri !!!"_s;
    ConnectionSettings settings;
    settings.server = prompter.input(u"Sunucu IP veya ismi :"_s, title, u"LOCALHOST"_s);
    settings.database = prompter.input(u"Veri Tabanı ismi :"_s, title, u"DoraxDB"_s);
    settings.login = prompter.input(u"VeriTabanı Bağlantı Kullanıcıkodu :"_s, title, u"sa"_s);
    settings.password = prompter.input(u"VeriTabanı Bağlantı Şifresi :"_s, title, QString(), true);

    if (Status written =
            writeSettingsLines(paths.connectionFile(), connectionSettingsLines(settings), true);
        !written)
        return written;
    if (Status written = ArsivYeri_yaz(paths, u"C:"_s); !written)
        return written;

    prompter.message(u"Arşivleme adresi olarak ( C: ) dosya yolu verildi !!!!\r\n"
                     u"Programı kullanmaya başlamadan önce ( Ayarlar ) bölümünü düzeltiniz !!!!"_s,
                     title, Icon::Information, Button::Ok, Button::Ok);
    return {};
}

} // namespace

Result<StartupSettings> Baslangic_ayarlari(const InstallPaths &paths, Prompter &prompter)
{
    if (!QFileInfo(paths.installDir()).isDir()) {
        prompter.message(u"Tovarmesk Programı ile beraber çalışır !!!!"_s, applicationTitle(),
                         Icon::None, Button::Ok, Button::Ok);
        return StartupSettings{true, {}};
    }
    if (!QFileInfo(paths.settingsDir()).isDir() && !QDir().mkdir(paths.settingsDir()))
        return permissionDenied(paths.settingsDir());

    if (!QFileInfo::exists(paths.connectionFile())) {
        if (Status done = firstRunDialogue(paths, prompter); !done)
            return done.failure();
    }

    const auto lines = readSettingsLines(paths.connectionFile());
    if (!lines)
        return lines.failure();
    return StartupSettings{false, connectionSettingsFrom(*lines)};
}
