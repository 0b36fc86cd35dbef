#pragma once

#include "localisation/menuitem.h"

namespace Dravik::Gui {

// The rule every menu item passes besides its own: the restricted feature set
// leaves the Tools menu to the translation settings and the player's
// download page and switches the speech, language-file and interface
// language items off; while a translation runs only cancel, exit, the
// shutdown option, help contents and the menus a job does not touch work.
bool itemAllowed(const Localisation::MenuItemRef &item, bool featuresRestricted, bool translationRunning);

} // namespace Dravik::Gui
