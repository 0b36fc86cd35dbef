#pragma once

#include "document/documenthost.h"

#include <QString>

#include <functional>

namespace Dravik::Gui {

class CommandTable;
class UniLabel;

// The program's home page, ending in "/": [Settings] HomePage of the
// settings file; when it is not set, the environment's DRAVIK_HOME_PAGE, else
// the built-in address.
QString homePageAddress(const QString &settingsFile);

// The page a Help item opens, empty for the items that open no page.
QString helpPageAddress(const QString &home, int index);

// The download page of the MP3 player (Tools item 7).
QString playerDownloadAddress(const QString &home);

// The download page of the translator component (Tools item 10).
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

// The Help and Tools items: the pages, the donation dialog, the translation
// settings (whose service the settings picture names) and the statistics.
void addHelpAndToolsCommands(
    CommandTable &commands, const DocumentHost &host, const QString &appVersion, UniLabel *settingsPicture);

} // namespace Dravik::Gui
