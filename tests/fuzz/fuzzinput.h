#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Helpers shared by the fuzz targets: turning the raw input into the values
// the code under test takes, and stopping with a message when a property
// fails (libFuzzer keeps the input as a crash).
namespace Dravik::Fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input read as UTF-8 (invalid sequences become replacement characters).
inline QString textOf(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut at NUL bytes into a list of texts, e.g. command-line arguments.
inline QStringList partsOf(const uint8_t *data, size_t size)
{
    QStringList parts;
    for (const QByteArray &part : bytesOf(data, size).split('\0'))
        parts.append(QString::fromUtf8(part));
    return parts;
}

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char *what)
{
    if (!holds)
        fail(what);
}

} // namespace Dravik::Fuzz
