#pragma once

#include <QHashFunctions>
#include <QString>

namespace Dravik::Localisation {

// The main window's menus and menu items that carry interface texts, by the
// names of the window's layout without "mnu": Menu::F is the File menu's
// item array mnuF, Menu::File the File menu itself (mnuFile).
enum class Menu {
    File,
    F,
    Edit,
    E,
    TagHTML,
    Tag,
    Languages,
    Proglanguage,
    P,
    ClipBoard,
    LngFile,
    L,
    Source,
    S,
    SAutoLng,
    SChkLng,
    Translated,
    T,
    MultipleT,
    MultipleDel,
    Play,
    TTS,
    Options,
    Codes,
    C,
    CodeP,
    CP,
    O,
    Tools,
    Tol,
    Help,
    H,
    PopUp,
    Pop,
};

// One menu item: an item of a menu array (index >= 0) or a single item
// (index -1).
struct MenuItemRef
{
    Menu menu = Menu::File;
    int index = -1;

    bool operator==(const MenuItemRef &) const = default;
};

inline size_t qHash(const MenuItemRef &item, size_t seed = 0)
{
    return qHashMulti(seed, int(item.menu), item.index);
}

// True for the menus that are item arrays (mnuF, mnuE, mnuP, ...).
bool isMenuArray(Menu menu);

// The number of items of a menu array as the command catalog declares them
// (mnuTTS counts its separator, item 4); 1 for a single item.
int menuItemCount(Menu menu);

// The speech menu's separator.
inline constexpr int SpeechSeparatorIndex = 4;

// The layout name of an item, "mnuF(3)" or "mnuFile"; handy as an object name.
QString menuItemName(const MenuItemRef &item);

} // namespace Dravik::Localisation
