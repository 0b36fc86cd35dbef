#include "system/files.h"

#include "system/syserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dravik::System {

namespace {

QString quotedPath(const QString &path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a pipe (FIFO), not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a regular file");
    return QStringLiteral("it is not a regular file");
}

Error tooLarge(const QString &name, qint64 maxBytes)
{
    return makeError(Error::Unreadable,
        maxBytes >= MaxReadBytes
            ? QStringLiteral("Cannot read %1: files of 2 GiB or more are not supported").arg(name)
            : QStringLiteral("Cannot read %1: it is larger than %2 bytes").arg(name).arg(maxBytes));
}

// Reads fd to its end in blocks, stopping as soon as more than maxBytes came.
Result<QByteArray> readCapped(int fd, const QString &name, qint64 maxBytes, qint64 expectedSize)
{
    QByteArray bytes;
    if (expectedSize > 0)
        bytes.reserve(qsizetype(std::min(expectedSize, maxBytes) + 1));
    constexpr qsizetype block = 1 << 16;
    for (;;) {
        const qsizetype at = bytes.size();
        const qsizetype want = qsizetype(std::min<qint64>(block, maxBytes + 1 - at));
        bytes.resize(at + want);
        const ssize_t got = ::read(fd, bytes.data() + at, size_t(want));
        if (got < 0) {
            if (errno == EINTR) {
                bytes.resize(at);
                continue;
            }
            return makeError(
                Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(name, sysErrorText()));
        }
        bytes.resize(at + got);
        if (bytes.size() > maxBytes)
            return tooLarge(name, maxBytes);
        if (got == 0)
            return bytes;
    }
}

} // namespace

Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    if (path.isEmpty())
        return makeError(Error::InvalidArgument, QStringLiteral("No file name given"));
    const QString name = quotedPath(path);
    const QByteArray encoded = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the descriptor's
    // own type decides afterwards, so nothing can swap the file in between.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return makeError(Error::NotFound, QStringLiteral("%1 does not exist").arg(name));
        return makeError(
            Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(name, sysErrorText(error)));
    }
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer { fd };
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return makeError(Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(name, sysErrorText()));
    if (!S_ISREG(info.st_mode))
        return makeError(
            Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(name, kindOf(info.st_mode)));
    if (qint64(info.st_size) > maxBytes)
        return tooLarge(name, maxBytes);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return readCapped(fd, name, maxBytes, qint64(info.st_size));
}

Result<QByteArray> readStream(int fd, const QString &name, qint64 maxBytes)
{
    return readCapped(fd, name, maxBytes, 0);
}

Status checkPathLimits(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    // The limit counts the terminating NUL.
    if (bytes.size() >= MaxPathBytes)
        return makeError(Error::InvalidArgument,
            QStringLiteral("The path is longer than %1 bytes.").arg(MaxPathBytes - 1));
    for (const QByteArray &name : bytes.split('/')) {
        if (name.size() > MaxNameBytes)
            return makeError(Error::InvalidArgument,
                QStringLiteral("The name '%1' is longer than %2 bytes.")
                    .arg(QFile::decodeName(name).left(40) + QStringLiteral("..."))
                    .arg(MaxNameBytes));
    }
    return Done {};
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool folderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() ? info.size() : -1;
}

namespace {

bool isCancelled(const FolderScan *scan)
{
    return scan && scan->cancelled && scan->cancelled();
}

bool matches(const QString &name, const QString &extension)
{
    return extension.isEmpty() || name.right(extension.size()).toLower() == extension;
}

// Returns false when the listing was cancelled, so the callers above stop too.
bool collect(
    const QString &folder, const QString &extension, bool recurse, FolderScan *scan, QStringList &result)
{
    if (isCancelled(scan))
        return false;
    const QDir dir(folder);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, order);
    const QString upper = extension.toUpper();
    for (const QFileInfo &file : files) {
        if (matches(file.fileName(), extension)) {
            if (isCancelled(scan))
                return false;
            result.append(file.absoluteFilePath());
            if (scan)
                ++scan->counter;
        }
        if (scan && scan->progress)
            scan->progress(scan->counter, upper, folder);
    }
    if (!recurse)
        return true;
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, order);
    for (const QFileInfo &sub : folders) {
        if (sub.isSymLink())
            continue;
        if (!collect(sub.absoluteFilePath(), extension, recurse, scan, result))
            return false;
    }
    return true;
}

} // namespace

QStringList folderFiles(const QString &folder, const QString &extension, bool recurse, FolderScan *scan)
{
    QStringList result;
    if (folderExists(folder))
        collect(folder, extension, recurse, scan, result);
    return result;
}

Status makeFolder(const QString &path)
{
    if (const Status limits = checkPathLimits(path); !limits)
        return limits;
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return Done {};
    const int error = errno;
    if (error == EEXIST) {
        if (folderExists(path))
            return Done {};
        return makeError(Error::Exists, QStringLiteral("'%1' exists and is not a folder.").arg(path));
    }
    return makeError(Error::Unwritable, sysErrorText(error));
}

QString backupName(const QString &path)
{
    for (int n = 1;; ++n) {
        const QString candidate = path + QStringLiteral(" [Backup %1].txt").arg(n);
        if (!fileExists(candidate))
            return candidate;
    }
}

Result<QString> backupRename(const QString &path, QString *attemptedName)
{
    const QString target = backupName(path);
    if (attemptedName)
        *attemptedName = target;
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        return makeError(Error::Unwritable, sysErrorText(errno));
    return target;
}

QString rememberedFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

void rememberFolder(const QString &path, QString &folder)
{
    const QString remembered = rememberedFolder(path);
    if (!remembered.isEmpty())
        folder = remembered;
}

} // namespace Dravik::System
