/*
 * Normalises a path for storage: absolute and cleaned, with a trailing slash kept for folders or
 * for paths given with one.
 */
#include "engine/tools.h"

#include <QDir>
#include <QFileInfo>

namespace Dravik::Zelmar {

QString Tools::ShortPath(const QString &path) const
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    QString clean = QDir::cleanPath(info.absoluteFilePath());
    if ((info.isDir() || path.endsWith(QLatin1Char('/'))) && !clean.endsWith(QLatin1Char('/')))
        clean += QLatin1Char('/');
    return clean;
}

} // namespace Dravik::Zelmar
