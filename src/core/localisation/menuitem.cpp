/*
 * Derives menu facts from the command catalog and turns a menu item reference into its layout
 * name. menuItemCount and isMenuArray each scan the whole catalog for definitions of the given
 * menu, ignoring those with a negative index. menuItemName maps the Menu value to its base text
 * through a switch and adds the index in parentheses for array items.
 */
#include "localisation/menuitem.h"

#include "localisation/commandcatalog.h"

#include <algorithm>

namespace Dravik::Localisation {

// The count is the highest index plus count among the menu's definitions, so gaps between
// definitions are counted too; for example, definitions at index 0 with count 3 and at index 5
// with count 2 give 7.
int menuItemCount(Menu menu)
{
    int count = 0;
    for (const CommandDefinition &definition : commandCatalog()) {
        if (definition.menu == menu && definition.index >= 0)
            count = std::max(count, definition.index + definition.count);
    }
    // A menu without any indexed definition is a single item, which is why the result is 1 and
    // never 0.
    return count > 0 ? count : 1;
}

// Returns true at the first definition of the menu that has an index of 0 or more.
bool isMenuArray(Menu menu)
{
    for (const CommandDefinition &definition : commandCatalog()) {
        if (definition.menu == menu && definition.index >= 0)
            return true;
    }
    return false;
}

namespace {

const char *baseName(Menu menu)
{
    switch (menu) {
    case Menu::File:
        return "File";
    case Menu::F:
        return "F";
    case Menu::Edit:
        return "Edit";
    case Menu::E:
        return "E";
    case Menu::TagHTML:
        return "TagHTML";
    case Menu::Tag:
        return "Tag";
    case Menu::Languages:
        return "Languages";
    case Menu::Proglanguage:
        return "Proglanguage";
    case Menu::P:
        return "P";
    case Menu::ClipBoard:
        return "ClipBoard";
    case Menu::LngFile:
        return "LngFile";
    case Menu::L:
        return "L";
    case Menu::Source:
        return "Source";
    case Menu::S:
        return "S";
    case Menu::SAutoLng:
        return "SAutoLng";
    case Menu::SChkLng:
        return "SChkLng";
    case Menu::Translated:
        return "Translated";
    case Menu::T:
        return "T";
    case Menu::MultipleT:
        return "MultipleT";
    case Menu::MultipleDel:
        return "MultipleDel";
    case Menu::Play:
        return "Play";
    case Menu::TTS:
        return "TTS";
    case Menu::Options:
        return "Options";
    case Menu::Codes:
        return "Codes";
    case Menu::C:
        return "C";
    case Menu::CodeP:
        return "CodeP";
    case Menu::CP:
        return "CP";
    case Menu::O:
        return "O";
    case Menu::Tools:
        return "Tools";
    case Menu::Tol:
        return "Tol";
    case Menu::Help:
        return "Help";
    case Menu::H:
        return "H";
    case Menu::PopUp:
        return "PopUp";
    case Menu::Pop:
        return "Pop";
    }
    // This is reached only for a value outside the enumerators, and menuItemName then gives the
    // bare "mnu".
    return "";
}

} // namespace

QString menuItemName(const MenuItemRef &item)
{
    const QString name = QStringLiteral("mnu") + QLatin1String(baseName(item.menu));
    // For example, {Menu::F, 3} gives "mnuF(3)" and {Menu::File, -1} gives "mnuFile".
    return item.index < 0 ? name : name + QStringLiteral("(%1)").arg(item.index);
}

} // namespace Dravik::Localisation
