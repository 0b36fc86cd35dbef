#include "services/desktoppages.h"

#include "engine/zelmartranslator.h"
#include "settings/ini.h"
#include "settings/settingkeys.h"
#include "translationsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>

namespace Dravik::Gui {

QString homePageAddress(const QString &settingsFile)
{
    QString home
        = Settings::iniRead(settingsFile, Settings::SettingsSection, Settings::Keys::HomePage.key).trimmed();
    // Without a stored address: DRAVIK_HOME_PAGE (a mirror, or a local
    // server for tests), else the built-in one.
    if (home.isEmpty())
        home = qEnvironmentVariable("DRAVIK_HOME_PAGE").trimmed();
    if (home.isEmpty())
        home = QString::fromLatin1(Session::kDefaultHomePage);
    // Page names are appended to it.
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    return home;
}

QString helpPageAddress(const QString &home, Localisation::CommandId command)
{
    using Localisation::CommandId;
    switch (command) {
    case CommandId::HelpContents:
        return home + QStringLiteral("help.htm");
    case CommandId::HelpLinks:
        return home + QStringLiteral("apps/links/");
    case CommandId::HelpHomePage:
        return home;
    case CommandId::HelpContribute:
        return home + QStringLiteral("contribute.htm");
    default:
        return {};
    }
}

QString playerDownloadAddress(const QString &home)
{
    return home + QStringLiteral("apps/player/");
}

QString componentDownloadAddress(const QString &home)
{
    return home + QStringLiteral("apps/component/");
}

namespace {

// Starts xdg-open on the URL. It is not parented and not waited for: the
// program it starts may outlive this one, and a QProcess that is destroyed
// ends its process. Its error output goes to a file, not a pipe: the program
// it starts inherits it, and a pipe closed behind it would end that program
// with SIGPIPE at its next message. A failure is told only when xdg-open ends
// soon; one that ends later ran the program it started in the foreground, and
// the program's own exit status is no failure to open it.
bool launchXdgOpen(const QUrl &url, const std::function<void(const QString &why)> &failed)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return false;
    // xdg-open takes an argument that starts with "-" for an option (and
    // refuses "--"): a file goes as its absolute path, an address with its
    // scheme, so the argument never starts with one.
    const QString argument = url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath()
                                               : url.toString(QUrl::FullyEncoded);
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) {
        failed(QStringLiteral("it is no address or file."));
        return true;
    }
    auto errors = std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/dravik-open-XXXXXX"));
    if (!errors->open())
        errors.reset();
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({ argument });
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(errors ? errors->fileName() : QProcess::nullDevice());
    QElapsedTimer started;
    started.start();
    constexpr qint64 kSoonMs = 10000;
    QObject::connect(process, &QProcess::finished, process,
        [process, failed, errors, started](int code, QProcess::ExitStatus status) {
            if ((status != QProcess::NormalExit || code != 0) && started.elapsed() < kSoonMs) {
                const QString said = errors && errors->seek(0)
                    ? QString::fromLocal8Bit(errors->read(4096))
                          .section(QLatin1Char('\n'), 0, 0, QString::SectionSkipEmpty)
                          .trimmed()
                    : QString();
                failed(said.isEmpty() ? QStringLiteral("xdg-open ended with status %1.").arg(code) : said);
            }
            process->deleteLater();
        });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            failed(QStringLiteral("xdg-open could not be started."));
            process->deleteLater();
        });
    process->start();
    return true;
}

DesktopLauncher &desktopLauncher()
{
    static DesktopLauncher launcher = launchXdgOpen;
    return launcher;
}

} // namespace

void setDesktopLauncher(DesktopLauncher launcher)
{
    desktopLauncher() = launcher ? std::move(launcher) : DesktopLauncher(launchXdgOpen);
}

bool openOnDesktop(const QUrl &url, Zelmar::ZelmarTranslator &component, const QString &errorWord)
{
    const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const QPointer<Zelmar::ZelmarTranslator> owner(&component);
    const auto tell = [owner, errorWord, shown](const QString &why) {
        if (owner)
            owner->UniMsgBox(
                errorWord + QStringLiteral(": '") + shown + QStringLiteral("' could not be opened: ") + why,
                Zelmar::MsgBox::Exclamation);
    };
    if (url.isValid() && desktopLauncher()(url, tell))
        return true;
    tell(QStringLiteral("the desktop has no program for it (xdg-open)."));
    return false;
}

} // namespace Dravik::Gui
