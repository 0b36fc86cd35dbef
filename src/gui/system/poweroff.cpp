/*
 * Turns the computer off for SystemPowerSwitch by trying routes in a fixed order: a command line
 * read from the [Settings] section of the settings file, then logind's PowerOff over the system
 * D-Bus, then "systemctl poweroff". runPowerOffCommand splits a command line into a program and
 * its arguments and runs it. It turns a failure to start, a timeout, a crash or a non-zero exit
 * into an error Status. Nothing runs at all while the test environment variable is set.
 */
#include "system/poweroff.h"

#include "settings/ini.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>

namespace Dravik::Gui {

namespace {

// 30000 ms is thirty seconds. After that the command counts as failed, and returning destroys the
// QProcess, which kills a child that is still running.
constexpr int kCommandTimeoutMs = 30000;

} // namespace

Status runPowerOffCommand(const QString &commandLine)
{
    // splitCommand honours quotes, so "/opt/my tool" --now gives two words. An empty or all-blank
    // line gives none.
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return makeError(Error::InvalidArgument, QStringLiteral("No power-off command."));
    // The first word is the program, and takeFirst leaves only its arguments in words.
    const QString program = words.takeFirst();
    QProcess process;
    process.start(program, words);
    if (!process.waitForStarted())
        return makeError(Error::NotFound, program + QStringLiteral(": ") + process.errorString());
    if (!process.waitForFinished(kCommandTimeoutMs))
        return makeError(Error::Timeout, commandLine + QStringLiteral(" did not end in time"));
    // A crash counts as failure even if its exit code happens to be 0. The trimmed standard error
    // becomes the message.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return makeError(Error::Server,
            commandLine + QStringLiteral(" failed: ")
                + QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return Done {};
}

namespace {

Status logindPowerOff()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return makeError(Error::Network, QStringLiteral("No system bus."));
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!manager.isValid())
        return makeError(Error::NotFound, QStringLiteral("logind is not running."));
    // The true argument is logind's interactive flag, which allows authorisation to be asked for
    // instead of being refused outright.
    const QDBusReply<void> reply = manager.call(QStringLiteral("PowerOff"), true);
    if (!reply.isValid())
        return makeError(Error::Server, reply.error().message());
    return Done {};
}

} // namespace

SystemPowerSwitch::SystemPowerSwitch(std::function<QString()> settingsFile)
    : m_settingsFile(std::move(settingsFile))
{
}

Status SystemPowerSwitch::powerOff()
{
    if (!qEnvironmentVariableIsEmpty(kTestEnvironmentVariable))
        return makeError(Error::Unsupported,
            QStringLiteral("The computer is not turned off under the test environment (%1 is set).")
                .arg(QLatin1String(kTestEnvironmentVariable)));
    // With no provider, or a provider that returns an empty path, the configured command is
    // skipped.
    const QString settingsFile = m_settingsFile ? m_settingsFile() : QString();
    const QString command = settingsFile.isEmpty()
        ? QString()
        : Settings::iniRead(settingsFile, QStringLiteral("Settings"), QLatin1String(kPowerOffCommandKey))
              .trimmed();
    // A configured command is the only route tried. Its failure is returned and is not followed by
    // logind or systemctl.
    if (!command.isEmpty())
        return runPowerOffCommand(command);
    // Any logind failure (no bus, no service, refused call) falls through to systemctl, and its
    // error message is dropped.
    if (logindPowerOff())
        return Done {};
    return runPowerOffCommand(QStringLiteral("systemctl poweroff"));
}

} // namespace Dravik::Gui
