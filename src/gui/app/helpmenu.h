#pragma once

#include "document/documenthost.h"
#include "services/desktoppages.h"

#include <QString>

#include <functional>

namespace Dravik::Gui {

class CommandTable;
class UniLabel;

// The Help and Tools items: the pages, the donation dialog, the translation
// settings (whose service the settings picture names) and the statistics.
void addHelpAndToolsCommands(
    CommandTable &commands, const DocumentHost &host, const QString &appVersion, UniLabel *settingsPicture);

} // namespace Dravik::Gui
