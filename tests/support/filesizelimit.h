#pragma once

// A full share, as the tests make one: Linux's limit on the largest file a process may write.
// Windows has no such limit, so the tests of a write cut short by a full disk run on Linux only
// (their names end in "OnLinux").

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>

// Lowers the largest file this process may write; SIGXFSZ is ignored, so a write beyond it
// fails with EFBIG as a full share would. Restored when it goes out of scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};
#endif
