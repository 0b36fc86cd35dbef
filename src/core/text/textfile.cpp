#include "textfile.h"

#include "codepages.h"
#include "coding.h"
#include "textcodec.h"

#include "system/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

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
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(path);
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
    const QFileInfo info(path);
    if (!info.exists())
        return makeError(Error::NotFound, QStringLiteral("%1 does not exist").arg(quoted(path)));
    if (info.isDir())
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

Status saveTextFile(const QString &path, QStringView text, int coding, int codePage, bool overwriteExisting)
{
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

    const QByteArray bytes = encodeText(text, coding, resolveCodePage(codePage));
    if (bytes.isEmpty())
        return unwritable(path, QStringLiteral("the text could not be converted"));

    if (overwriteExisting) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return unwritable(path, file.errorString());
        if (file.write(bytes) != bytes.size()) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return unwritable(path, reason);
        }
        if (!file.commit())
            return unwritable(path, file.errorString());
        return Done {};
    }

    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return makeError(
            Error::Exists, QStringLiteral("Cannot write %1: the file already exists").arg(quoted(path)));
    const QFileInfo target(path);
    QTemporaryFile temporary(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    temporary.setAutoRemove(true);
    if (!temporary.open())
        return unwritable(path, temporary.errorString());
    if (temporary.write(bytes) != bytes.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        return unwritable(path, temporary.errorString());
    // The new file gets the permissions a newly created file would get, not the temporary's 0600.
    ::fchmod(temporary.handle(), 0666 & ~currentUmask());
    temporary.close();
    const Status published = publishWithoutReplacing(temporary.fileName(), path);
    temporary.setAutoRemove(false);
    return published;
}

} // namespace Dravik::Text
