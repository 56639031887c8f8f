#pragma once

#include <QDate>
#include <QDateTime>

// The one source of the current date and time. Nothing else reads the system's clock, so that a
// test can fix the day and give the same answer on 1 January as in June.
namespace Clock {
QDate today();
QDateTime now();
} // namespace Clock

// Fixes the clock for as long as it lives and then puts back what it found (tests).
class FixedClock
{
public:
    // At noon, so that no time zone arithmetic moves the day.
    explicit FixedClock(const QDate &day);
    explicit FixedClock(const QDateTime &moment);
    ~FixedClock();
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

private:
    QDateTime m_previous; // invalid: the system's clock
};
