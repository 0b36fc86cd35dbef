/*
 * Decides whether a menu item may be used: the restricted feature set takes away all TTS, L and P
 * items and every Tol item but 1 and 7, and while a translation runs only the items staysDuringJob
 * lists remain usable.
 */
#include "app/menurules.h"

#include "settings/options.h"

namespace Dravik::Gui {

using Localisation::Menu;

namespace {

bool staysDuringJob(const Localisation::MenuItemRef &item)
{
    switch (item.menu) {
    case Menu::F:
        return item.index == 4 || item.index == Localisation::menuItemCount(Menu::F) - 1;
    case Menu::O:
        return item.index == Settings::ShutDownWhenDone;
    case Menu::H:
        return item.index == 0;
    case Menu::Tol:
    case Menu::TTS:
    case Menu::Pop:
    case Menu::P:
    case Menu::L:
        return true;
    default:
        return false;
    }
}

} // namespace

bool itemAllowed(const Localisation::MenuItemRef &item, bool featuresRestricted, bool translationRunning)
{
    if (featuresRestricted) {
        if (item.menu == Menu::Tol && item.index != 1 && item.index != 7)
            return false;
        if (item.menu == Menu::TTS || item.menu == Menu::L || item.menu == Menu::P)
            return false;
    }
    // Restriction is checked first, so a restricted item stays off even when it would otherwise
    // stay during a job.
    return !translationRunning || staysDuringJob(item);
}

} // namespace Dravik::Gui
