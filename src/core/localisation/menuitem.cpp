#include "localisation/menuitem.h"

namespace Dravik::Localisation {

int menuItemCount(Menu menu)
{
    switch (menu) {
    case Menu::P:
        return 58;
    case Menu::S:
    case Menu::T:
        return 57;
    case Menu::F:
        return 11;
    case Menu::E:
        return 9;
    case Menu::Tag:
        return 6;
    case Menu::L:
        return 5;
    case Menu::TTS:
        return 9;
    case Menu::C:
        return 8;
    case Menu::CP:
        return 45;
    case Menu::O:
        return 21;
    case Menu::Tol:
        return 11;
    case Menu::H:
        return 8;
    case Menu::Pop:
        return 4;
    default:
        return 1;
    }
}

bool isMenuArray(Menu menu)
{
    switch (menu) {
    case Menu::P:
    case Menu::S:
    case Menu::T:
    case Menu::F:
    case Menu::E:
    case Menu::Tag:
    case Menu::L:
    case Menu::TTS:
    case Menu::C:
    case Menu::CP:
    case Menu::O:
    case Menu::Tol:
    case Menu::H:
    case Menu::Pop:
        return true;
    default:
        return false;
    }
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
    return "";
}

} // namespace

QString menuItemName(const MenuItemRef &item)
{
    const QString name = QStringLiteral("mnu") + QLatin1String(baseName(item.menu));
    return item.index < 0 ? name : name + QStringLiteral("(%1)").arg(item.index);
}

} // namespace Dravik::Localisation
