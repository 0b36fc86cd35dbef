#pragma once

#include "localisation/commandcatalog.h"

#include <QString>

#include <functional>

class QUrl;

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

// The program's home page, ending in "/": [Settings] HomePage of the
// settings file; when it is not set, the environment's DRAVIK_HOME_PAGE, else
// the built-in address.
QString homePageAddress(const QString &settingsFile);

// The page a Help item opens, empty for the items that open no page.
QString helpPageAddress(const QString &home, Localisation::CommandId command);

// The download page of the MP3 player ("Download my FREE Muzzo Mini").
QString playerDownloadAddress(const QString &home);

// The download page of the translator component ("Download Zelmar ActiveX").
QString componentDownloadAddress(const QString &home);

// Opens a file, folder or page with the desktop's program for it (xdg-open,
// which runs on its own). When there is none, false and the user is told so
// at once, after errorWord; when xdg-open ends with a failure (it found no
// program), the user is told then, with its reason.
bool openOnDesktop(const QUrl &url, Zelmar::ZelmarTranslator &component, const QString &errorWord);

// What hands a URL to the desktop: returns false when nothing could be
// started, and calls failed later with the reason when the desktop reports a
// failure. Tests put a recorder here; an empty one restores xdg-open.
using DesktopLauncher
    = std::function<bool(const QUrl &url, const std::function<void(const QString &why)> &failed)>;
void setDesktopLauncher(DesktopLauncher launcher);

} // namespace Dravik::Gui
