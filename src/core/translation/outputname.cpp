#include "translation/outputname.h"

#include <QDir>
#include <QFileInfo>

namespace Dravik::Translation {

namespace {

// The source's last four characters, normally ".srt" or ".txt".
QString tail(const QString &path)
{
    return path.right(4);
}
QString head(const QString &path)
{
    return path.left(qMax<qsizetype>(0, path.size() - 4));
}

} // namespace

QString documentOutputPath(const QString &sourcePath, const QString &displayName)
{
    return head(sourcePath) + QStringLiteral(" [") + displayName + QStringLiteral("]") + tail(sourcePath);
}

QString folderJobOutputPath(const QString &sourcePath, const QString &displayName)
{
    const QFileInfo info(sourcePath);
    return QDir(info.path()).filePath(displayName) + QLatin1Char('/') + info.fileName();
}

QString documentNumberedPath(const QString &sourcePath, const QString &displayName, int counter)
{
    return head(sourcePath) + QStringLiteral("[") + displayName + QStringLiteral("]")
        + QString::number(counter) + tail(sourcePath);
}

QString folderJobNumberedPath(const QString &outputPath, const QString &sourcePath, int counter)
{
    const QFileInfo info(outputPath);
    QString base = info.completeBaseName();
    const QString stem = QDir(info.path()).filePath(base);
    return stem + QStringLiteral("[") + QString::number(counter) + QStringLiteral("]") + tail(sourcePath);
}

QString firstFreePath(
    const std::function<QString(int)> &candidate, const std::function<bool(const QString &)> &exists)
{
    for (int counter = 1;; ++counter) {
        const QString path = candidate(counter);
        if (!exists(path))
            return path;
    }
}

QString joinTargetBlocks(const QList<TargetBlock> &blocks)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString separator = crlf + crlf + QString(25, QLatin1Char('*')) + QStringLiteral(" END ")
        + QString(25, QLatin1Char('*')) + crlf + crlf;
    QStringList parts;
    const int total = int(blocks.size());
    for (int i = 0; i < total; ++i) {
        parts << QString(15, QLatin1Char('*')) + QStringLiteral(" START ") + QString::number(i + 1)
                + QLatin1Char('/') + QString::number(total) + QStringLiteral(" - ") + blocks[i].displayName
                + QLatin1Char(' ') + QString(15, QLatin1Char('*')) + crlf + crlf + blocks[i].text;
    }
    return parts.join(separator);
}

} // namespace Dravik::Translation
