/*
 * Decides whether a menu item may be used. commandOf maps an item to its command through the
 * catalog, staysDuringJob names the menus and commands left on while a translation runs, and
 * itemAllowed applies the restriction first and the running-job rule after it.
 */
#include "commands/menurules.h"

#include "localisation/commandcatalog.h"

namespace Dravik::Gui {

using Localisation::CommandId;
using Localisation::Menu;

namespace {

CommandId commandOf(const Localisation::MenuItemRef &item)
{
    const Localisation::CommandDefinition *definition = Localisation::findCommand(item);
    // Count means the catalog knows no command for the item; it matches no case in staysDuringJob,
    // so such an item stays on during a job only through its menu.
    return definition ? definition->id : CommandId::Count;
}

bool staysDuringJob(const Localisation::MenuItemRef &item)
{
    switch (item.menu) {
    case Menu::Tol:
    case Menu::TTS:
    case Menu::Pop:
    case Menu::P:
    case Menu::L:
        return true;
    default:
        break;
    }
    switch (commandOf(item)) {
    case CommandId::FileCancel:
    case CommandId::FileExit:
    case CommandId::OptionShutDownWhenDone:
    case CommandId::HelpContents:
        return true;
    default:
        return false;
    }
}

} // namespace

bool itemAllowed(const Localisation::MenuItemRef &item, bool featuresRestricted, bool translationRunning)
{
    if (featuresRestricted) {
        const CommandId command = commandOf(item);
        if (item.menu == Menu::Tol && command != CommandId::ToolsTranslationSettings
            && command != CommandId::ToolsPlayerDownload)
            return false;
        if (item.menu == Menu::TTS || item.menu == Menu::L || item.menu == Menu::P)
            return false;
    }
    // An item that the restriction turns off has already returned false, so a job ending never
    // brings it back.
    return !translationRunning || staysDuringJob(item);
}

} // namespace Dravik::Gui
