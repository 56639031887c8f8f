/*
 * Decides at launch whether the program can run, and obtains the database connection values.
 * Baslangic_ayarlari first checks the install folder, then makes sure the settings folder exists.
 * When there is no connection file, it runs the first-run dialogue, which writes the four values
 * and a "C:" archive location. Both paths then go through storedConnectionSettings, so values
 * typed at first run are read back from the file and validated like any others.
 */
#include "startup.h"

#include "platform/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// A file that is not there counts as success; only an existing file that cannot be removed fails.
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
    // Old archive and placeholder files are removed and recreated empty, so a first run never
    // inherits earlier values.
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

// Without a server or a database there is nothing to connect to, and SQLite would make a file of
// its own in the working folder; the clerk is told which line of which file to fill in.
Status checkConnectionValues(const ConnectionSettings &settings, const QString &file)
{
    // For an empty server this gives a message naming the file in native form and "1. satırı boş".
    const auto emptyLine = [&file](int line, const QString &what) {
        return Failure{QDir::toNativeSeparators(file) + u" dosyasının "_s + QString::number(line) +
                           u". satırı boş: "_s + what +
                           u" yazılmamış.\r\nDosyayı düzeltip programı yeniden başlatınız."_s,
                       FailureCode::BadConnectionValue};
    };
    // Only the server and the database are required; an empty login or password passes.
    if (settings.server.isEmpty())
        return emptyLine(1, u"sunucu IP veya ismi"_s);
    if (settings.database.isEmpty())
        return emptyLine(2, u"veri tabanı ismi"_s);
    return {};
}

} // namespace

Result<StartupSettings> Baslangic_ayarlari(const InstallPaths &paths, Prompter &prompter)
{
    // A missing install folder is not a failure: the user is told, and endProgram is set with
    // empty connection values.
    if (!QFileInfo(paths.installDir()).isDir()) {
        prompter.message(u"Tovarmesk Programı ile beraber çalışır !!!!"_s, applicationTitle(),
                         Icon::None, Button::Ok, Button::Ok);
        return StartupSettings{true, {}};
    }
    // QDir::mkdir creates a single level, so this succeeds only when the parent of the settings
    // folder already exists.
    if (!QFileInfo(paths.settingsDir()).isDir() && !QDir().mkdir(paths.settingsDir()))
        return permissionDenied(paths.settingsDir());

    if (!QFileInfo::exists(paths.connectionFile())) {
        if (Status done = firstRunDialogue(paths, prompter); !done)
            return done.failure();
    }

    const auto connection = storedConnectionSettings(paths);
    if (!connection)
        return connection.failure();
    return StartupSettings{false, *connection};
}

Result<ConnectionSettings> storedConnectionSettings(const InstallPaths &paths)
{
    // Checked separately so that a missing file is reported as not found, not as a read failure.
    if (!QFileInfo::exists(paths.connectionFile()))
        return fileNotFound(paths.connectionFile());
    const auto lines = readSettingsLines(paths.connectionFile());
    if (!lines)
        return lines.failure();
    const ConnectionSettings connection = connectionSettingsFrom(*lines);
    if (Status usable = checkConnectionValues(connection, paths.connectionFile()); !usable)
        return usable.failure();
    return connection;
}
