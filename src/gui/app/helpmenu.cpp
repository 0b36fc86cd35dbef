#include "app/helpmenu.h"

#include "settings/ini.h"
#include "translationsession.h"

#include <QDesktopServices>
#include <QUrl>

namespace Dravik::Gui {

QString homePageAddress(const QString &settingsFile)
{
    QString home
        = Settings::iniRead(settingsFile, QStringLiteral("Settings"), QStringLiteral("HomePage")).trimmed();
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

bool openHelpPage(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace Dravik::Gui
