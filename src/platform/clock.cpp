/*
 * Keeps one process-wide fixed moment behind a mutex. Clock::now returns it while it is valid and
 * the system time otherwise. FixedClock swaps its moment in when built and swaps the earlier one
 * back when destroyed, so nested fixes unwind in reverse order.
 */
#include "clock.h"

#include <mutex>
#include <utility>

namespace {

std::mutex s_mutex;
QDateTime s_fixed; // invalid: the system's clock

QDateTime exchangeFixed(const QDateTime &moment)
{
    const std::lock_guard lock(s_mutex);
    return std::exchange(s_fixed, moment);
}

} // namespace

QDate Clock::today()
{
    return now().date();
}

QDateTime Clock::now()
{
    {
        const std::lock_guard lock(s_mutex);
        // Only the shared moment is read under the lock; the system clock is read after it is
        // released.
        if (s_fixed.isValid())
            return s_fixed;
    }
    return QDateTime::currentDateTime();
}

FixedClock::FixedClock(const QDate &day) : FixedClock(QDateTime(day, QTime(12, 0))) {}

FixedClock::FixedClock(const QDateTime &moment) : m_previous(exchangeFixed(moment)) {}

FixedClock::~FixedClock()
{
    exchangeFixed(m_previous);
}
