#pragma once

#include <QString>

// The component's folders, each ending in "/".
namespace Dravik::Zelmar::ComponentFolders {

// $XDG_CONFIG_HOME/dravik/: settings, the translation memory.
QString settingsFolder();
// $XDG_DATA_HOME/dravik/languages/: interface language files.
QString lngFolder();
// The XDG documents folder.
QString docFolder();

} // namespace Dravik::Zelmar::ComponentFolders
