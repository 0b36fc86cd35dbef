#include "translation/outputname.h"

namespace Dravik::Translation {

namespace {

// A file name split into its base and its real extension (with the dot): the
// extension starts at the last dot of the name, unless that dot opens the name
// (".profile" has none). The folder part never takes part, so a dot or a short
// name in a folder cannot move the brackets into another folder.
struct NameParts
{
    QString folder; // ends in "/" unless empty
    QString base;
    QString extension;
};

NameParts splitPath(const QString &path)
{
    NameParts parts;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    parts.folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        parts.base = name.left(dot);
        parts.extension = name.mid(dot);
    } else {
        parts.base = name;
    }
    return parts;
}

} // namespace

QString documentOutputPath(const QString &sourcePath, const QString &displayName)
{
    const NameParts parts = splitPath(sourcePath);
    return parts.folder + parts.base + QStringLiteral(" [") + displayName + QStringLiteral("]")
        + parts.extension;
}

QString folderJobOutputPath(const QString &sourcePath, const QString &displayName)
{
    const NameParts parts = splitPath(sourcePath);
    return parts.folder + displayName + QLatin1Char('/') + parts.base + parts.extension;
}

QString documentNumberedPath(const QString &sourcePath, const QString &displayName, int counter)
{
    const NameParts parts = splitPath(sourcePath);
    return parts.folder + parts.base + QStringLiteral("[") + displayName + QStringLiteral("]")
        + QString::number(counter) + parts.extension;
}

QString folderJobNumberedPath(const QString &outputPath, const QString &sourcePath, int counter)
{
    const NameParts output = splitPath(outputPath);
    const NameParts source = splitPath(sourcePath);
    return output.folder + source.base + QStringLiteral("[") + QString::number(counter) + QStringLiteral("]")
        + source.extension;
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
