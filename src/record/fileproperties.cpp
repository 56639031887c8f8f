#include "fileproperties.h"

#include "platform/fileops.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_WIN
int platformAttributes(const QString &path, QString *shortName)
{
    const std::wstring native = win32Path(path);
    std::wstring buffer(native.size() + 1, L'\0');
    const DWORD length = GetShortPathNameW(native.c_str(), buffer.data(), DWORD(buffer.size()));
    if (length > 0 && length < buffer.size())
        *shortName = QFileInfo(QString::fromWCharArray(buffer.data(), length)).fileName();
    const DWORD bits = GetFileAttributesW(native.c_str());
    return bits == INVALID_FILE_ATTRIBUTES ? 0 : int(bits & 0x3F);
}

// The type as Explorer names it, from the registry's description of the extension's file type
// ("Adobe Acrobat Document"); the MIME type's description where none is registered.
QString typeName(const QFileInfo &info)
{
    // Told by the name alone: the file itself, perhaps across a slow share, is not opened.
    const std::wstring name = info.fileName().toStdWString();
    SHFILEINFOW shell{};
    if (SHGetFileInfoW(name.c_str(), FILE_ATTRIBUTE_NORMAL, &shell, sizeof shell,
                       SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES) != 0 &&
        shell.szTypeName[0] != 0)
        return QString::fromWCharArray(shell.szTypeName);
    return QMimeDatabase().mimeTypeForFile(info).comment();
}
#else
QString typeName(const QFileInfo &info)
{
    return QMimeDatabase().mimeTypeForFile(info).comment();
}

// No attribute bits here: read-only is a file its owner may not write, hidden a name that
// begins with a dot; there is no archive or system bit and no short name.
int platformAttributes(const QString &path, QString *shortName)
{
    const QFileInfo info(path);
    *shortName = info.fileName();
    int bits = 0;
    if (!info.permission(QFileDevice::WriteOwner))
        bits |= FileAttribute::ReadOnly;
    if (info.fileName().startsWith(u'.'))
        bits |= FileAttribute::Hidden;
    return bits;
}
#endif

} // namespace

Result<FileProperties> readFileProperties(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fileNotFound(path);
    if (!info.isFile())
        return pathFileAccessError(path);

    FileProperties properties;
    properties.name = info.fileName();
    properties.type = typeName(info);
    properties.size = info.size();
    properties.modified = info.lastModified();
    properties.accessed = info.lastRead();
    properties.created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
    properties.attributes = platformAttributes(path, &properties.shortName);
    return properties;
}

QString formatFileSize(qint64 size, const QLocale &locale)
{
    QLocale grouped = locale;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(size) + u" bytes"_s;
}

QString formatFileTime(const QDateTime &time, const QLocale &locale)
{
    if (!time.isValid())
        return {};
    return locale.toString(time.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(time.time(), u"HH:mm:ss"_s);
}

void showFileNotFound(Prompter &prompter)
{
    prompter.message(u"İlgili adresteki dosya bulunamadı !!!!"_s, applicationTitle(), Icon::None,
                     Button::Ok, Button::Ok);
}
