#include "textfile.h"

#include "codepages.h"
#include "coding.h"
#include "textcodec.h"

#include "system/files.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dravik::Text {

namespace {

QString quoted(const QString &path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

Error unwritable(const QString &path, const QString &reason)
{
    return makeError(Error::Unwritable, QStringLiteral("Cannot write %1: %2").arg(quoted(path), reason));
}

// Moves a finished temporary file to a name that must not exist yet, in one
// step that fails when the name is taken, so no other writer's file is ever
// replaced. link() does that on every local file system that has hard links;
// renameat2 with RENAME_NOREPLACE covers those without (vfat).
Status publishWithoutReplacing(const QString &temporary, const QString &path)
{
    const QByteArray from = System::encodeName(temporary);
    const QByteArray to = System::encodeName(path);
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return Done {};
    }
    int error = errno;
    if (error != EEXIST) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return Done {};
        if (errno == EEXIST)
            error = EEXIST;
        else if (error == EPERM || error == ENOSYS || error == EOPNOTSUPP)
            error = errno;
    }
    ::unlink(from.constData());
    if (error == EEXIST)
        return makeError(
            Error::Exists, QStringLiteral("Cannot write %1: the file already exists").arg(quoted(path)));
    return unwritable(path, QString::fromLocal8Bit(std::strerror(error)));
}

// The process's umask, read without changing it (umask() would, and briefly
// affect files other threads create).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

} // namespace

Result<LoadedText> loadTextFile(const QString &path, int ifNoByteOrderMark, int codePage)
{
    if (path.isEmpty())
        return makeError(Error::InvalidArgument, QStringLiteral("No file name given"));
    const QByteArray name = System::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return makeError(Error::NotFound, QStringLiteral("%1 does not exist").arg(quoted(path)));
        return makeError(Error::Unreadable,
            QStringLiteral("Cannot read %1: %2")
                .arg(quoted(path), QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (S_ISDIR(st.st_mode))
        return makeError(
            Error::Unreadable, QStringLiteral("Cannot read %1: it is a folder").arg(quoted(path)));
    if (!converterForCodePage(codePage))
        return makeError(Error::UnknownCoding, QStringLiteral("Code page %1 is not supported").arg(codePage));

    // Only regular files are read, with the size cap applied while reading:
    // a FIFO or a device such as /dev/zero is refused instead of blocking or
    // filling memory.
    const Result<QByteArray> bytes = System::readRegularFile(path);
    if (!bytes)
        return bytes.error();
    if (bytes->isEmpty())
        return LoadedText { QString(), std::nullopt };
    DecodedText decoded = decodeText(*bytes, ifNoByteOrderMark, resolveCodePage(codePage));
    return LoadedText { std::move(decoded.text), decoded.coding };
}

namespace {

// The temporary's name before its random part: a dot and the file's name,
// cut at a character so that the whole temporary name and path stay within
// the limits a name and a path that fit have themselves.
QString temporaryStem(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype added = qsizetype(1 + 7 + std::strlen(TemporarySuffix)); // ".", ".XXXXXX", suffix
    const qsizetype folderBytes = System::encodeName(path.left(slash + 1)).size();
    const qsizetype room
        = qMin<qsizetype>(System::MaxNameBytes, System::MaxPathBytes - 1 - folderBytes) - added;
    QString name = path.mid(slash + 1);
    while (!name.isEmpty() && System::encodeName(name).size() > room) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return path.left(slash + 1) + QLatin1Char('.') + name;
}

} // namespace

QString temporaryName(const QString &path)
{
    return temporaryStem(path) + QStringLiteral(".XXXXXX") + QLatin1String(TemporarySuffix);
}

int removeStaleTemporaries(const QString &path, int olderThanSeconds)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : path.left(qMax<qsizetype>(slash, 1));
    const QString prefix = temporaryStem(path).mid(slash + 1) + QLatin1Char('.');
    const qsizetype suffixLength = qsizetype(std::strlen(TemporarySuffix));
    const time_t limit = ::time(nullptr) - olderThanSeconds;
    int removed = 0;
    for (const QString &name : System::folderEntries(folder)) {
        // Exactly our own pattern: the name, a dot, six random characters, the suffix.
        if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(TemporarySuffix))
            || name.size() != prefix.size() + 6 + suffixLength)
            continue;
        const QByteArray entry = System::encodeName(folder + QLatin1Char('/') + name);
        struct stat st;
        if (::lstat(entry.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (st.st_mtime > limit)
            continue; // another save of the same name may be writing it right now
        if (::unlink(entry.constData()) == 0)
            ++removed;
    }
    return removed;
}

Status saveTextFile(const QString &path, QStringView text, int coding, int codePage, bool overwriteExisting,
    int *lostCharacters)
{
    if (lostCharacters)
        *lostCharacters = 0;
    if (path.isEmpty())
        return makeError(Error::InvalidArgument, QStringLiteral("No file name given"));
    if (text.isEmpty())
        return makeError(Error::InvalidArgument,
            QStringLiteral("Nothing to write to %1: the text is empty").arg(quoted(path)));
    if (!isCoding(coding))
        return makeError(Error::UnknownCoding,
            QStringLiteral("Cannot write %1: unknown coding %2").arg(quoted(path)).arg(coding));
    if (coding == Ansi && !converterForCodePage(codePage))
        return makeError(Error::UnknownCoding,
            QStringLiteral("Cannot write %1: code page %2 is not supported").arg(quoted(path)).arg(codePage));

    const QByteArray bytes = encodeText(text, coding, resolveCodePage(codePage), lostCharacters);
    if (bytes.isEmpty())
        return unwritable(path, QStringLiteral("the text could not be converted"));

    const QByteArray encodedPath = System::encodeName(path);
    struct stat old;
    const bool taken = ::lstat(encodedPath.constData(), &old) == 0;
    if (!overwriteExisting && taken)
        return makeError(
            Error::Exists, QStringLiteral("Cannot write %1: the file already exists").arg(quoted(path)));
    if (taken && S_ISDIR(old.st_mode))
        return unwritable(path, QStringLiteral("it is a folder"));

    removeStaleTemporaries(path, StaleTemporarySeconds);
    QByteArray temporary = System::encodeName(temporaryName(path));
    const int fd = ::mkstemps(temporary.data(), int(std::strlen(TemporarySuffix)));
    if (fd < 0)
        return unwritable(path, QString::fromLocal8Bit(std::strerror(errno)));
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return unwritable(path, QString::fromLocal8Bit(std::strerror(error)));
    };
    // Written straight to the descriptor, so a failure carries the system's own reason.
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    // A replaced file keeps its permissions; a new one gets those a newly
    // created file would get, not the temporary's 0600.
    ::fchmod(fd, taken && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : (0666 & ~currentUmask()));
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return unwritable(path, QString::fromLocal8Bit(std::strerror(error)));
    }

    if (!overwriteExisting)
        return publishWithoutReplacing(System::decodeName(temporary), path);
    // rename() replaces the name itself: a symbolic link standing there is
    // replaced by the new file, its target is never written.
    if (std::rename(temporary.constData(), encodedPath.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return unwritable(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    return Done {};
}

} // namespace Dravik::Text
