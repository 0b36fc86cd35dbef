#include "text/textfilewriter.h"

#include "codepages.h"
#include "coding.h"
#include "textcodec.h"
#include "textfile.h"

#include "system/files.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    // A taken name leaves the temporary to the caller, who may give it another name.
    if (error == EEXIST)
        return makeError(
            Error::Exists, QStringLiteral("Cannot write %1: the file already exists").arg(quoted(path)));
    ::unlink(from.constData());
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

TextFileWriter::~TextFileWriter()
{
    abort();
}

void TextFileWriter::abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

Status TextFileWriter::open(const QString &path, int coding, int codePage, bool overwriteExisting)
{
    abort();
    m_lost = 0;
    m_written = 0;
    m_synced = false;
    m_signatureDone = false;
    if (path.isEmpty())
        return makeError(Error::InvalidArgument, QStringLiteral("No file name given"));
    if (!isCoding(coding))
        return makeError(Error::UnknownCoding,
            QStringLiteral("Cannot write %1: unknown coding %2").arg(quoted(path)).arg(coding));
    if (coding == Ansi && !converterForCodePage(codePage))
        return makeError(Error::UnknownCoding,
            QStringLiteral("Cannot write %1: code page %2 is not supported").arg(quoted(path)).arg(codePage));
    m_path = path;
    m_coding = coding;
    m_codePage = resolveCodePage(codePage);
    m_overwrite = overwriteExisting;

    struct stat old;
    const bool taken = ::lstat(System::encodeName(path).constData(), &old) == 0;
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
    m_fd = fd;
    m_temporary = temporary;
    return Done {};
}

Status TextFileWriter::writeBytes(QByteArrayView bytes)
{
    // Written straight to the descriptor, so a failure carries the system's own reason.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            abort();
            return unwritable(m_path, QString::fromLocal8Bit(std::strerror(error)));
        }
        done += n;
    }
    m_written += done;
    return Done {};
}

Status TextFileWriter::write(QStringView text)
{
    if (m_fd < 0)
        return unwritable(m_path, QStringLiteral("the file is not open for writing"));
    if (text.isEmpty())
        return Done {};
    int lost = 0;
    const QByteArray bytes = encodeText(text, m_coding, m_codePage, &lost, !m_signatureDone);
    if (bytes.isEmpty()) {
        abort();
        return unwritable(m_path, QStringLiteral("the text could not be converted"));
    }
    m_signatureDone = true;
    m_lost += lost;
    return writeBytes(bytes);
}

Status TextFileWriter::commit()
{
    return commitAs(m_path);
}

Status TextFileWriter::commitAs(const QString &path)
{
    if (m_temporary.isEmpty())
        return unwritable(path, QStringLiteral("the file is not open for writing"));
    if (m_fd >= 0) {
        if (::fsync(m_fd) != 0) {
            const int error = errno;
            abort();
            return unwritable(path, QString::fromLocal8Bit(std::strerror(error)));
        }
        // A replaced file keeps its permissions; a new one gets those a newly
        // created file would get, not the temporary's 0600.
        struct stat old;
        const bool taken = m_overwrite && ::lstat(System::encodeName(path).constData(), &old) == 0;
        ::fchmod(m_fd, taken && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : (0666 & ~currentUmask()));
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0) {
            const int error = errno;
            abort();
            return unwritable(path, QString::fromLocal8Bit(std::strerror(error)));
        }
    }
    if (!m_overwrite) {
        const Status published = publishWithoutReplacing(System::decodeName(m_temporary), path);
        // A name taken meanwhile leaves the finished temporary for another name.
        if (published || published.errorCode() != Error::Exists)
            m_temporary.clear();
        return published;
    }
    // rename() replaces the name itself: a symbolic link standing there is
    // replaced by the new file, its target is never written.
    if (std::rename(m_temporary.constData(), System::encodeName(path).constData()) != 0) {
        const int error = errno;
        abort();
        return unwritable(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    m_temporary.clear();
    return Done {};
}

} // namespace Dravik::Text
