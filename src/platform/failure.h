#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// What the general failure box shows: the description as text, the number as title.
struct Failure
{
    QString description;
    int number = 0;
};

// One number per kind of failure outside the database; database failures keep the driver's
// native number.
namespace FailureCode {
inline constexpr int TypeMismatch = 13; // a value that is not of the form its field takes
inline constexpr int FileNotFound = 53;
inline constexpr int FileInUse = 55; // another program holds the file open (a scanner writing it)
inline constexpr int DiskFull = 61; // no room left, or a file larger than the system allows
inline constexpr int FileAlreadyExists = 58;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int BadConnectionValue = 80;
inline constexpr int DatabaseError = 3146; // a database failure that brought no number of its own
inline constexpr int ServerUnreachable = 3709; // the link to the server was lost and not restored
} // namespace FailureCode

Failure fileNotFound(const QString &path);
Failure fileAlreadyExists(const QString &path);
Failure fileInUse(const QString &path);
Failure permissionDenied(const QString &path);
Failure pathFileAccessError(const QString &path);
Failure pathNotFound(const QString &path);
// A file that could not be written whole; `reason` is the system's own word for why.
Failure notWritten(const QString &path, const QString &reason, bool noRoom);

// A value or the failure that prevented it.
template <typename T> class Result
{
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_state); }
    T &value() & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const Failure &failure() const { return std::get<Failure>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

// Success or a failure, with nothing to return.
class Status
{
public:
    Status() = default;
    Status(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    const Failure &failure() const { return *m_failure; }

private:
    std::optional<Failure> m_failure;
};
