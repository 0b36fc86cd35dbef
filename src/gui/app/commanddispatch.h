#pragma once

#include "localisation/menuitem.h"

#include <QString>
#include <Qt>

#include <functional>
#include <optional>
#include <span>

class QKeyEvent;

namespace Dravik::Gui {

class CommandTable;

// One keyboard shortcut of the main window and the menu command it runs.
struct Shortcut
{
    int key;
    Qt::KeyboardModifiers modifiers;
    Localisation::MenuItemRef command;
    // The key also reaches the focused control after the command ran.
    bool reachesControl = false;
    // F9: the clipboard translation rather than a menu command.
    bool clipboardKey = false;
};

// Every shortcut the main window handles; no other combination is handled.
std::span<const Shortcut> shortcutTable();

// The shortcut for a key press, if the table has one. Only Ctrl, Alt and
// Shift count as modifiers (a keypad key is the same key), so Shift+F2 or
// Ctrl+Shift+S are not shortcuts.
std::optional<Shortcut> findShortcut(int key, Qt::KeyboardModifiers modifiers);

// Key preview of the main window: runs the shortcut's command through the
// table (F9 calls clipboardKey); true when the key is consumed.
bool runShortcut(const QKeyEvent &event, CommandTable &commands, const std::function<void()> &clipboardKey);

// The clipboard button's tip: the button's own tip, then the clipboard text
// (up to its first NUL) as a preview. A preview longer than 300 characters is
// cut there, with the number of characters left out and the word for them
// (lower-cased) after it. An empty clipboard adds nothing.
QString clipboardButtonTip(const QString &tip, const QString &clipboard, const QString &charactersWord);

// The toolbar button that translates the clipboard.
inline constexpr int kClipboardButton = 18;

} // namespace Dravik::Gui
