#pragma once

// Ends the test run, rather than letting it wait for ever, when what it guards is still going
// after `seconds`: a read that waits on a FIFO or on /dev/zero never comes back by itself.

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class Watchdog
{
public:
    Watchdog(const char *what, int seconds)
        : m_thread([this, what, seconds] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_over; }))
                  qFatal("%s: still waiting after %d seconds", what, seconds);
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_over = false;
    std::thread m_thread; // last: it starts once the rest is there
};
