#include "system/files.h"

#include "system/syserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace Dravik::System {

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
