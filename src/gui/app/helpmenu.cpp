#include "app/helpmenu.h"

#include "app/commandtable.h"
#include "controls/unilabel.h"
#include "engine/translationoptions.h"
#include "engine/zelmartranslator.h"
#include "settings/ini.h"
#include "settings/settingkeys.h"
#include "translationsession.h"

#include <QDesktopServices>
#include <QUrl>

namespace Dravik::Gui {

using Localisation::Menu;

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

QString helpPageAddress(const QString &home, int index)
{
    switch (index) {
    case 0:
        return home + QStringLiteral("help.htm");
    case 1:
        return home + QStringLiteral("apps/links/");
    case 3:
        return home;
    case 5:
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

bool openHelpPage(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool openOnDesktop(const QUrl &url, Zelmar::ZelmarTranslator &component, const QString &errorWord)
{
    if (url.isValid() && QDesktopServices::openUrl(url))
        return true;
    const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toString();
    component.UniMsgBox(errorWord + QStringLiteral(": '") + shown
            + QStringLiteral("' could not be opened: the desktop has no program for it (xdg-open)."),
        Zelmar::MsgBox::Exclamation);
    return false;
}

void addHelpAndToolsCommands(
    CommandTable &commands, const DocumentHost &host, const QString &appVersion, UniLabel *settingsPicture)
{
    const auto openPage
        = [host](const QString &address) { host.openOnDesktop(QUrl(address, QUrl::StrictMode)); };
    commands.add({
        { Menu::H, 0, 1,
            [host, openPage](
                int k, bool) { openPage(helpPageAddress(homePageAddress(host.settingsFile()), k)); } },
        { Menu::H, 3, 3,
            [host, openPage](
                int k, bool) { openPage(helpPageAddress(homePageAddress(host.settingsFile()), k)); } },
        { Menu::H, 5, 5,
            [host, openPage](
                int k, bool) { openPage(helpPageAddress(homePageAddress(host.settingsFile()), k)); } },
        { Menu::H, 6, 6,
            [host, appVersion](int, bool) {
                host.component->ShowDonate(host.window);
                Settings::iniWrite(
                    host.settingsFile(), Settings::SettingsSection, appVersion, QStringLiteral("-1"));
            } },
        { Menu::Tol, 1, 1,
            [host, settingsPicture](int, bool) {
                host.component->ShowTranslationSettings(host.window);
                settingsPicture->setToolTip(host.component->translationOptions().ServiceName(true));
            } },
        { Menu::Tol, 2, 2, [host](int, bool) { host.component->ShowStatistics(host.window); } },
        { Menu::Tol, 7, 7,
            [host, openPage](
                int, bool) { openPage(playerDownloadAddress(homePageAddress(host.settingsFile()))); } },
        { Menu::Tol, 10, 10,
            [host, openPage](
                int, bool) { openPage(componentDownloadAddress(homePageAddress(host.settingsFile()))); } },
    });
}

} // namespace Dravik::Gui
