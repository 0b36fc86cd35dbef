/*
 * Builds the component's folder paths from Qt's standard locations; for documents, the
 * XDG_DOCUMENTS_DIR variable is used first when set. Every result passes through withSlash, so
 * callers can append a file name directly.
 */
#include "engine/componentfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace Dravik::Zelmar::ComponentFolders {

namespace {

QString withSlash(QString path)
{
    // cleanPath collapses doubled separators and "." parts and drops a trailing slash, so exactly
    // one slash is appended afterwards; an empty path becomes "/".
    path = QDir::cleanPath(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString settingsFolder()
{
    return withSlash(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/dravik"));
}

QString lngFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/dravik/languages"));
}

QString docFolder()
{
    // The variable wins over user-dirs.dirs, as in xdg-user-dir.
    const QString fromEnvironment = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    if (!fromEnvironment.isEmpty())
        return withSlash(fromEnvironment);
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

} // namespace Dravik::Zelmar::ComponentFolders
