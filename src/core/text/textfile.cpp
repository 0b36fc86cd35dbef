#include "textfile.h"

#include "codepages.h"
#include "coding.h"
#include "textcodec.h"
#include "textfilewriter.h"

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
    TextFileWriter writer;
    if (const Status opened = writer.open(path, coding, codePage, overwriteExisting); !opened)
        return opened;
    if (const Status written = writer.write(text); !written)
        return written;
    if (const Status committed = writer.commit(); !committed)
        return committed;
    if (lostCharacters)
        *lostCharacters = writer.lostCharacters();
    return Done {};
}

} // namespace Dravik::Text
