#pragma once

#include "localisation/commandcatalog.h"

#include <QString>
#include <Qt>

#include <functional>
#include <optional>
#include <span>

class QKeyEvent;
class QWidget;

namespace Dravik::Gui {

class CommandTable;
class MainMenus;

// One keyboard shortcut of the main window and the menu command it runs.
struct Shortcut
{
    int key;
    Qt::KeyboardModifiers modifiers;
    Localisation::MenuItemRef command;
    Localisation::CommandId id;
    // The key also reaches the focused control after the command ran.
    bool reachesControl = false;
    // The window's own action takes the key (F9: the clipboard translation,
    // which also works while its item is disabled).
    bool clipboardKey = false;
};

// Every shortcut the main window handles, from the keys of the command
// catalog that are bound; no other combination is handled.
std::span<const Shortcut> shortcutTable();

// Puts the table's keys on the menu items as shortcuts of the window, and F9
// on an action of the window that calls clipboardKey. F10 to F12 are left to
// previewKey, since they also reach the control.
void bindShortcuts(MainMenus &menus, QWidget &window, std::function<void()> clipboardKey);

// Key preview of the main window for what the shortcuts leave: F10 to F12
// run their command and go on to the control. A key that still reaches the
// window as a key press although it is a shortcut of an item (or of the
// window's F9 action) was claimed by the focused box for its own editing
// (Ctrl+A, Ctrl+Z) or belongs to an item that is disabled now: the action
// runs (when enabled) and the box does not get the key. True when the key is
// consumed.
bool previewKey(
    const QKeyEvent &event, const MainMenus &menus, const QWidget &window, CommandTable &commands);

// The clipboard button's tip: the button's own tip, then the clipboard text
// (up to its first NUL) as a preview. A preview longer than 300 characters is
// cut there, with the number of characters left out and the word for them
// (lower-cased) after it. An empty clipboard adds nothing.
QString clipboardButtonTip(const QString &tip, const QString &clipboard, const QString &charactersWord);

} // namespace Dravik::Gui
