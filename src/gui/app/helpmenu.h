#pragma once

#include "document/documenthost.h"

#include <QString>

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

// Opens a page through the desktop's browser; false when the desktop refused.
bool openHelpPage(const QString &address);

// Opens a file, folder or page with the desktop's program for it; when there
// is none (no xdg-open) the user is told so, after errorWord.
bool openOnDesktop(const QUrl &url, Zelmar::ZelmarTranslator &component, const QString &errorWord);

// The Help and Tools items: the pages, the donation dialog, the translation
// settings (whose service the settings picture names) and the statistics.
void addHelpAndToolsCommands(
    CommandTable &commands, const DocumentHost &host, const QString &appVersion, UniLabel *settingsPicture);

} // namespace Dravik::Gui
