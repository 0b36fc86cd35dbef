/*
 * Reads, lists and creates files through POSIX calls on byte paths, with decodeName and encodeName
 * converting between bytes and QString so that names which are not UTF-8 come back unchanged.
 * Reading goes through openRegularFile, which opens without blocking and checks the descriptor's
 * own type, and then readCapped, which reads in blocks and stops once more than maxBytes has
 * arrived. folderFiles makes the folder absolute and hands it to collect, which sorts each
 * folder's names, takes the matching regular files and then descends into subfolders that are not
 * symbolic links, asking the FolderScan about cancelling as it goes. makePath recurses towards the
 * root, and makeFolder checks the path limits before each mkdir.
 */
#include "system/files.h"

#include "system/syserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace Dravik::System {

QString decodeName(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out += QChar(b);
            ++i;
            continue;
        }
        // The length and smallest value of a well-formed sequence starting with b.
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        // Lead bytes 0x80–0xC1 and 0xF5–0xFF leave length at 0 and so are invalid; 0xC0 and 0xC1
        // could only start overlong two-byte forms.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            value = b & 0x1F;
            minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            value = b & 0x0F;
            minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            value = b & 0x07;
            minimum = 0x10000;
        }
        // The whole sequence must fit in what remains, so a sequence cut off at the end falls back
        // to escaping its lead byte.
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                value = (value << 6) | (p[i + k] & 0x3F);
        }
        // Rejects overlong forms (E0 80 80 gives 0, below 0x800), values above U+10FFFF (F4 90
        // ...), and encoded surrogates, which could otherwise be mistaken for escapes.
        valid = valid && value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        if (!valid) {
            // Only the lead byte is escaped and decoding resumes at the next byte, so C3 41
            // becomes U+DCC3 followed by 'A'; bytes 0x80–0xFF map to U+DC80–U+DCFF.
            out += QChar(char16_t(0xDC00 + b));
            ++i;
            continue;
        }
        // fromUcs4 gives a surrogate pair for a value above 0xFFFF.
        out += QString::fromUcs4(&value, 1);
        i += length;
    }
    return out;
}

QByteArray encodeName(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = name.at(i).unicode();
        // A low surrogate that follows a high surrogate is half of a real pair, not an escape; an
        // escape gives back its byte, e.g. U+DCC3 becomes 0xC3.
        if (c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && name.at(i - 1).isHighSurrogate())) {
            out += char(c - 0xDC00);
            continue;
        }
        qsizetype length = 1;
        // A valid pair goes to toUtf8 as one unit; any other character goes on its own.
        if (QChar::isHighSurrogate(c) && i + 1 < n && name.at(i + 1).isLowSurrogate())
            length = 2;
        out += name.mid(i, length).toUtf8();
        // Steps past the low half of a pair that has just been encoded.
        i += length - 1;
    }
    return out;
}

bool pathExists(const QString &path)
{
    struct stat st;
    // lstat does not follow the link, so a dangling symbolic link still counts as present.
    return !path.isEmpty() && ::lstat(encodeName(path).constData(), &st) == 0;
}

QStringList folderEntries(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(encodeName(folder).constData());
    if (!dir)
        return names;
    // Names arrive in readdir's order, unsorted; collect sorts them.
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names << decodeName(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

Status makePath(const QString &path)
{
    // An existing folder ends the recursion, so only the missing tail of the path gets created.
    if (folderExists(path))
        return Done {};
    const qsizetype slash = path.lastIndexOf(u'/');
    // slash > 0 stops at the root: for "/a" slash is 0 and no empty parent is attempted; for
    // "a/b", "a" is made first.
    if (slash > 0) {
        if (const Status parent = makePath(path.left(slash)); !parent)
            return parent;
    }
    if (const Status made = makeFolder(path); !made)
        return makeError(made.errorCode(),
            QStringLiteral("Cannot create the folder '%1': %2").arg(path, made.errorMessage()));
    return Done {};
}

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
    // One byte beyond the size, because the loop asks for up to maxBytes + 1 bytes in order to
    // notice a file that is over the limit.
    if (expectedSize > 0)
        bytes.reserve(qsizetype(std::min(expectedSize, maxBytes) + 1));
    constexpr qsizetype block = 1 << 16;
    for (;;) {
        const qsizetype at = bytes.size();
        // Reading at most one byte past the limit is enough to detect overflow; with maxBytes 10
        // and at 0 it asks for 11. want never reaches 0, since a size above maxBytes has already
        // returned.
        const qsizetype want = qsizetype(std::min<qint64>(block, maxBytes + 1 - at));
        bytes.resize(at + want);
        const ssize_t got = ::read(fd, bytes.data() + at, size_t(want));
        if (got < 0) {
            if (errno == EINTR) {
                // An interrupted read is retried after the speculative resize is undone.
                bytes.resize(at);
                continue;
            }
            return makeError(
                Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(name, sysErrorText()));
        }
        bytes.resize(at + got);
        // Checked before the end-of-file test, so the limit also holds on the last block.
        if (bytes.size() > maxBytes)
            return tooLarge(name, maxBytes);
        // A read of zero bytes means end of file.
        if (got == 0)
            return bytes;
    }
}

} // namespace

Result<int> openRegularFile(const QString &path)
{
    if (path.isEmpty())
        return makeError(Error::InvalidArgument, QStringLiteral("No file name given"));
    const QString name = quotedPath(path);
    const QByteArray encoded = encodeName(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the descriptor's
    // own type decides afterwards, so nothing can swap the file in between.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // errno is saved before close or other calls can change it.
        const int error = errno;
        if (error == ENOENT)
            return makeError(Error::NotFound, QStringLiteral("%1 does not exist").arg(name));
        return makeError(
            Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(name, sysErrorText(error)));
    }
    struct stat info
    {
    };
    // fstat on the descriptor checks the file that was actually opened, not whatever the path
    // names now.
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return makeError(
            Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(name, sysErrorText(error)));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return makeError(
            Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(name, kindOf(info.st_mode)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    const Result<int> opened = openRegularFile(path);
    if (!opened)
        return opened.error();
    const int fd = *opened;
    // Closes the descriptor on every return path below.
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer { fd };
    const QString name = quotedPath(path);
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return makeError(Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(name, sysErrorText()));
    // Refuses early by the reported size; readCapped still enforces the cap because the size can
    // change while reading.
    if (qint64(info.st_size) > maxBytes)
        return tooLarge(name, maxBytes);
    return readCapped(fd, name, maxBytes, qint64(info.st_size));
}

Result<QByteArray> readStream(int fd, const QString &name, qint64 maxBytes)
{
    return readCapped(fd, name, maxBytes, 0);
}

Status checkPathLimits(const QString &path)
{
    const QByteArray bytes = encodeName(path);
    // The limit counts the terminating NUL.
    if (bytes.size() >= MaxPathBytes)
        return makeError(Error::InvalidArgument,
            QStringLiteral("The path is longer than %1 bytes.").arg(MaxPathBytes - 1));
    // Leading or doubled slashes produce empty names, which pass.
    for (const QByteArray &name : bytes.split('/')) {
        if (name.size() > MaxNameBytes)
            return makeError(Error::InvalidArgument,
                QStringLiteral("The name '%1' is longer than %2 bytes.")
                    .arg(decodeName(name).left(40) + QStringLiteral("..."))
                    .arg(MaxNameBytes));
    }
    return Done {};
}

bool fileExists(const QString &path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a file counts as a file.
    return !path.isEmpty() && ::stat(encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

qint64 fileSize(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return qint64(st.st_size);
}

namespace {

bool isCancelled(const FolderScan *scan)
{
    // A null scan and an empty cancelled function both count as not cancelled.
    return scan && scan->cancelled && scan->cancelled();
}

bool matches(const QString &name, const QString &extension)
{
    // Only the last extension.size() characters are lowered, so "A.SRT" matches "srt"; an
    // extension given in upper case never matches.
    return extension.isEmpty() || name.right(extension.size()).toLower() == extension;
}

// Returns false when the listing was cancelled, so the callers above stop too.
bool collect(const QString &folder, const QString &extension, bool recurse, FolderScan *scan,
    const std::function<bool(const QString &)> &skipFile, QStringList &result)
{
    if (isCancelled(scan))
        return false;
    QStringList names = folderEntries(folder);
    // Case-insensitive order, with ties broken by exact comparison so that "a" and "A" keep a
    // fixed order.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    QStringList folders;
    const QString upper = extension.toUpper();
    for (const QString &name : names) {
        const QString path = prefix + name;
        struct stat st;
        // Entries whose stat fails, such as dangling links or names removed meanwhile, are
        // skipped.
        if (::stat(encodeName(path).constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            struct stat link;
            // stat followed the link, so a link to a folder looks like a folder here; lstat keeps
            // such links out of the recursion.
            if (::lstat(encodeName(path).constData(), &link) == 0 && !S_ISLNK(link.st_mode))
                folders << path;
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        if (matches(name, extension) && !(skipFile && skipFile(path))) {
            // Cancellation is checked only before a matching file is appended.
            if (isCancelled(scan))
                return false;
            result.append(path);
            if (scan)
                ++scan->counter;
        }
        // Progress is reported after every regular file, matched or not, with the extension in
        // upper case.
        if (scan && scan->progress)
            scan->progress(scan->counter, upper, folder);
    }
    if (!recurse)
        return true;
    // Subfolders come after all of this folder's own files, in sorted order; a false result stops
    // every level above.
    for (const QString &sub : folders) {
        if (!collect(sub, extension, recurse, scan, skipFile, result))
            return false;
    }
    return true;
}

} // namespace

QStringList folderFiles(const QString &folder, const QString &extension, bool recurse, FolderScan *scan,
    const std::function<bool(const QString &)> &skipFile)
{
    QStringList result;
    if (folderExists(folder)) {
        // A relative folder is made absolute under the current path, so every returned path is a
        // full one.
        const QString absolute = QDir::isAbsolutePath(folder)
            ? QDir::cleanPath(folder)
            : QDir::cleanPath(QDir::currentPath() + u'/' + folder);
        collect(absolute, extension, recurse, scan, skipFile, result);
    }
    return result;
}

QString currentFolder()
{
    std::vector<char> buffer(4096);
    // The buffer doubles while getcwd reports ERANGE; any other error falls back to
    // QDir::currentPath.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return QDir::currentPath();
        buffer.resize(buffer.size() * 2);
    }
    return decodeName(QByteArray(buffer.data()));
}

bool removeEmptyFolder(const QString &path)
{
    return ::rmdir(encodeName(path).constData()) == 0;
}

bool setFileAttribute(const QString &path, const char *name, const QByteArray &value)
{
    return ::setxattr(encodeName(path).constData(), name, value.constData(), size_t(value.size()), 0) == 0;
}

bool hasFileAttribute(const QString &path, const char *name)
{
    return ::getxattr(encodeName(path).constData(), name, nullptr, 0) >= 0;
}

Status makeFolder(const QString &path)
{
    if (const Status limits = checkPathLimits(path); !limits)
        return limits;
    // Mode 0777 is reduced by the process umask.
    if (::mkdir(encodeName(path).constData(), 0777) == 0)
        return Done {};
    const int error = errno;
    // EEXIST counts as success only when what exists is a folder.
    if (error == EEXIST) {
        if (folderExists(path))
            return Done {};
        return makeError(Error::Exists, QStringLiteral("'%1' exists and is not a folder.").arg(path));
    }
    return makeError(Error::Unwritable, sysErrorText(error));
}

QString backupName(const QString &path)
{
    // Probes n from 1: if "a.srt [Backup 1].txt" is a file, the result is "a.srt [Backup 2].txt".
    for (int n = 1;; ++n) {
        const QString candidate = path + QStringLiteral(" [Backup %1].txt").arg(n);
        if (!fileExists(candidate))
            return candidate;
    }
}

Result<QString> backupRename(const QString &path, QString *attemptedName)
{
    const QString target = backupName(path);
    // Set before the rename so the caller has the name even when the rename fails.
    if (attemptedName)
        *attemptedName = target;
    if (std::rename(encodeName(path).constData(), encodeName(target).constData()) != 0)
        return makeError(Error::Unwritable, sysErrorText(errno));
    return target;
}

QString rememberedFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/x/a.srt" gives "/x/", keeping the slash.
    return slash < 0 ? QString() : path.left(slash + 1);
}

void rememberFolder(const QString &path, QString &folder)
{
    const QString remembered = rememberedFolder(path);
    if (!remembered.isEmpty())
        folder = remembered;
}

} // namespace Dravik::System
