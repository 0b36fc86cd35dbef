#pragma once

#include "services/desktoppages.h"

#include <QString>

class QWidget;

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class CommandTable;
class Desktop;
class SettingsStore;
class UniLabel;

// The Help and Tools items: the pages, the donation dialog, the translation
// settings (whose service the settings picture names) and the statistics.
// window owns the dialogs.
void addHelpAndToolsCommands(CommandTable &commands, Zelmar::ZelmarTranslator &component, QWidget *window,
    SettingsStore &settings, Desktop &desktop, const QString &appVersion, UniLabel *settingsPicture);

} // namespace Dravik::Gui
