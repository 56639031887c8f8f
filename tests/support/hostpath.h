#pragma once

// The stand-in servers (Python) and openssl are the host's own programs. Under Wine the Windows
// tests start them as Linux programs, which read a file by its Linux path, not by the Windows
// path Qt gives ("C:/users/…"): Wine names the one for the other.

#include <QDir>
#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// True when the Windows build runs under Wine rather than on Windows.
inline bool underWine()
{
#ifdef Q_OS_WIN
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
#else
    return false;
#endif
}

inline QString hostPath(const QString &path)
{
#ifdef Q_OS_WIN
    using UnixName = char *(__cdecl *)(const wchar_t *);
    static const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return path; // Windows itself: no host to translate for
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    char *name = unixName(native.c_str());
    if (!name)
        return path;
    const QString translated = QString::fromUtf8(name);
    HeapFree(GetProcessHeap(), 0, name);
    return translated;
#else
    return path;
#endif
}
