#include "system/commandline.h"

#include "system/files.h"

namespace Dravik::System {

QString commandLineFile(const QStringList &arguments)
{
    if (arguments.size() <= 1)
        return QString();
    return arguments.mid(1).join(u' ').trimmed();
}

QString commandLineFileFromText(const QString &commandLine)
{
    qsizetype end = -1;
    if (commandLine.startsWith(u'"')) {
        end = commandLine.indexOf(QLatin1String("\" "), 1);
        if (end >= 0)
            ++end; // past the closing quote, onto the space
    } else {
        end = commandLine.indexOf(u' ');
    }
    if (end < 0)
        return QString();
    return commandLine.mid(end + 1).trimmed();
}

QString cleanCommandLineFile(const QString &file)
{
    // Quotes are part of some names ("don't.srt"): a path that exists as given is taken as given.
    if (file.contains(u'\'') || file.contains(u'"')) {
        if (pathExists(file))
            return file;
    }
    QString result = file;
    result.remove(u'\'');
    result.remove(u'"');
    return result;
}

} // namespace Dravik::System
