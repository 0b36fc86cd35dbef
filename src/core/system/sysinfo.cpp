/*
 * Looks up system-information programs on PATH in list order and starts the first one found as a
 * detached process, or tells why none could start.
 */
#include "system/sysinfo.h"

#include <QProcess>
#include <QStandardPaths>

namespace Dravik::System {

QStringList sysInfoPrograms()
{
    return { QStringLiteral("hardinfo"), QStringLiteral("hardinfo2"), QStringLiteral("kinfocenter"),
        QStringLiteral("gnome-system-monitor"), QStringLiteral("xfce4-taskmanager"), QStringLiteral("lxtask"),
        QStringLiteral("mate-system-monitor") };
}

Result<QString> findSysInfoProgram(const QStringList &programs)
{
    // List order decides: the first name that QStandardPaths finds on PATH wins, even when later
    // ones are installed too.
    for (const QString &program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty())
            return path;
    }
    return makeError(Error::NotFound,
        QStringLiteral("No system information program was found (looked for %1).")
            .arg(programs.join(QStringLiteral(", "))));
}

Status startSysInfo(const QStringList &programs)
{
    const Result<QString> program = findSysInfoProgram(programs);
    if (!program)
        return program.error();
    // Started with no arguments and detached; a program that is found but fails to start is
    // reported as Unsupported, not NotFound.
    if (!QProcess::startDetached(*program, {}))
        return makeError(Error::Unsupported, QStringLiteral("%1 could not be started.").arg(*program));
    return Done {};
}

} // namespace Dravik::System
