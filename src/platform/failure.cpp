/*
 * Builds the Failure values for file and folder errors through one helper, each pairing a Turkish
 * message that names the path with its FailureCode number.
 */
#include "failure.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {
// Joins message and path with ": ", converting the path to native separators; on Windows, "C:/a/b"
// shows as "C:\a\b".
Failure withPath(const QString &what, const QString &path, int number)
{
    return {what + u": "_s + QDir::toNativeSeparators(path), number};
}
} // namespace

Failure fileNotFound(const QString &path)
{
    return withPath(u"Dosya bulunamadı"_s, path, FailureCode::FileNotFound);
}

Failure fileAlreadyExists(const QString &path)
{
    return withPath(u"Dosya zaten var"_s, path, FailureCode::FileAlreadyExists);
}

Failure fileInUse(const QString &path)
{
    return withPath(u"Dosya başka bir program tarafından kullanılıyor"_s, path,
                    FailureCode::FileInUse);
}

Failure permissionDenied(const QString &path)
{
    return withPath(u"İzin verilmedi"_s, path, FailureCode::PermissionDenied);
}

Failure pathFileAccessError(const QString &path)
{
    return withPath(u"Yol/Dosya erişim hatası"_s, path, FailureCode::PathFileAccessError);
}

Failure pathNotFound(const QString &path)
{
    return withPath(u"Yol bulunamadı"_s, path, FailureCode::PathNotFound);
}

// With noRoom set, the failure carries FailureCode::DiskFull and ignores `reason`; otherwise the
// reason goes in parentheses under PathFileAccessError.
Failure notWritten(const QString &path, const QString &reason, bool noRoom)
{
    // The system's own words may be in another language: a full disk is said plainly.
    return withPath(u"Dosya yazılamadı ("_s + (noRoom ? u"disk dolu"_s : reason) + u')', path,
                    noRoom ? FailureCode::DiskFull : FailureCode::PathFileAccessError);
}
