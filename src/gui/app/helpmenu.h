#pragma once

#include <QString>

namespace Dravik::Gui {

// The program's home page, ending in "/": [Settings] HomePage of the
// settings file, or the built-in address when it is not set.
QString homePageAddress(const QString &settingsFile);

// The page a Help item opens, empty for the items that open no page.
QString helpPageAddress(const QString &home, int index);

// Opens a page through the desktop's browser; false when the desktop refused.
bool openHelpPage(const QString &address);

} // namespace Dravik::Gui
