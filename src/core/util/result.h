#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace Dravik {

// Why an operation failed: a code for callers and tests to check, and a
// one-line message for the user.
struct Error
{
    enum Code {
        None = 0,
        InvalidArgument,
        NotFound,
        Unreadable,
        Unwritable,
        Exists,
        UnknownCoding,
        Unsupported,
        EngineMissing,
        Network,
        Timeout,
        Cancelled,
        Server,
        Damaged,
        Busy,
    };
    Code code = None;
    QString message;
};

// A value or an Error, in the spirit of std::expected (C++23).
template <typename T> class Result
{
public:
    Result(T value)
        : m_data(std::move(value))
    {
    }
    Result(Error error)
        : m_data(std::move(error))
    {
    }

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_data); }
    T &value() & { return std::get<T>(m_data); }
    T &&value() && { return std::get<T>(std::move(m_data)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }

    const Error &error() const { return std::get<Error>(m_data); }
    Error::Code errorCode() const { return ok() ? Error::None : error().code; }
    QString errorMessage() const { return ok() ? QString() : error().message; }

private:
    std::variant<T, Error> m_data;
};

// For operations that return nothing on success.
struct Done
{
};
using Status = Result<Done>;

inline Error makeError(Error::Code code, QString message)
{
    return Error { code, std::move(message) };
}

} // namespace Dravik
