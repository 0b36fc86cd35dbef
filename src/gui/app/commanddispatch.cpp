/*
 * Holds the main window's shortcut table and turns key presses into menu commands. bindShortcuts
 * gives each menu item its key, or a window action for the clipboard entry, and skips entries that
 * reach the control. previewKey runs on each key press: it handles those entries itself, and
 * otherwise triggers or refuses the action that bears the key. clipboardButtonTip builds the
 * clipboard button's tooltip.
 */
#include "app/commanddispatch.h"

#include "app/commandtable.h"
#include "app/mainmenus.h"
#include "text/wrapping.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

#include <array>

namespace Dravik::Gui {

using Localisation::Menu;

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// The last items of the File and Help menus: exit and about.
constexpr int kLastFileItem = 10;
constexpr int kLastHelpItem = 7;

// Each entry is a key, its modifiers and a menu item, then whether the key also reaches the
// control and whether it is the clipboard key. Index -1 names a single item rather than one item
// of an array. The array size must match the entry count, because entries left out would stay
// zeroed.
const std::array<Shortcut, 37> kShortcuts { {
    { Qt::Key_Escape, kNone, { Menu::F, 4 } },
    { Qt::Key_F1, kNone, { Menu::H, 0 } },
    { Qt::Key_F2, kNone, { Menu::F, 3 } },
    { Qt::Key_F3, kNone, { Menu::E, 7 } },
    { Qt::Key_F4, kNone, { Menu::L, 1 } },
    { Qt::Key_F5, kNone, { Menu::L, 2 } },
    { Qt::Key_F6, kNone, { Menu::SChkLng, -1 } },
    { Qt::Key_F7, kNone, { Menu::H, 2 } },
    { Qt::Key_F8, kNone, { Menu::Tol, 1 } },
    { Qt::Key_F9, kNone, { Menu::ClipBoard, -1 }, false, true },
    // Speech keys also reach the control, which may use them itself.
    { Qt::Key_F10, kNone, { Menu::TTS, 0 }, true },
    { Qt::Key_F11, kNone, { Menu::TTS, 1 }, true },
    { Qt::Key_F12, kNone, { Menu::TTS, 2 }, true },
    { Qt::Key_C, kAlt, { Menu::Tag, 0 } },
    { Qt::Key_P, kAlt, { Menu::Tag, 1 } },
    { Qt::Key_I, kAlt, { Menu::Tag, 2 } },
    { Qt::Key_B, kAlt, { Menu::Tag, 3 } },
    { Qt::Key_U, kAlt, { Menu::Tag, 4 } },
    { Qt::Key_R, kAlt, { Menu::Tag, 5 } },
    { Qt::Key_Delete, kCtrl, { Menu::F, 9 } },
    { Qt::Key_A, kCtrl, { Menu::E, 5 } },
    { Qt::Key_D, kCtrl, { Menu::H, 6 } },
    { Qt::Key_E, kCtrl, { Menu::O, 19 } },
    { Qt::Key_F, kCtrl, { Menu::E, 6 } },
    { Qt::Key_H, kCtrl, { Menu::E, 8 } },
    { Qt::Key_I, kCtrl, { Menu::H, kLastHelpItem } },
    { Qt::Key_L, kCtrl, { Menu::H, 1 } },
    { Qt::Key_M, kCtrl, { Menu::O, 7 } },
    { Qt::Key_O, kCtrl, { Menu::F, 0 } },
    { Qt::Key_Q, kCtrl, { Menu::F, kLastFileItem } },
    { Qt::Key_R, kCtrl, { Menu::TTS, 3 } },
    { Qt::Key_S, kCtrl, { Menu::F, 7 } },
    { Qt::Key_U, kCtrl, { Menu::H, 5 } },
    { Qt::Key_W, kCtrl, { Menu::H, 3 } },
    { Qt::Key_Y, kCtrl, { Menu::E, 1 } },
    { Qt::Key_Z, kCtrl, { Menu::E, 0 } },
    { Qt::Key_S, kCtrlAlt, { Menu::F, 5 } },
} };

} // namespace

std::span<const Shortcut> shortcutTable()
{
    return kShortcuts;
}

namespace {

// The key as the items' shortcuts hold it: Ctrl, Alt, Shift and Meta count, a
// keypad key is the same key.
QKeySequence keysOf(const QKeyEvent &event)
{
    // Masking drops the keypad flag among others, so a keypad key compares equal to the
    // main-keyboard key with the same modifiers.
    const Qt::KeyboardModifiers held
        = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination(held, Qt::Key(event.key())));
}

QKeySequence keysOf(const Shortcut &shortcut)
{
    return QKeySequence(QKeyCombination(shortcut.modifiers, Qt::Key(shortcut.key)));
}

} // namespace

void bindShortcuts(MainMenus &menus, QWidget &window, std::function<void()> clipboardKey)
{
    for (const Shortcut &shortcut : kShortcuts) {
        // These entries get no bound shortcut: previewKey runs them and lets the key go on to the
        // control.
        if (shortcut.reachesControl)
            continue;
        if (shortcut.clipboardKey) {
            // The clipboard entry has no menu item, so a window action carries its key. A null
            // clipboardKey makes the key do nothing.
            auto *action = new QAction(&window);
            action->setShortcut(keysOf(shortcut));
            action->setShortcutContext(Qt::WindowShortcut);
            QObject::connect(action, &QAction::triggered, &window, [clipboardKey] {
                if (clipboardKey)
                    clipboardKey();
            });
            window.addAction(action);
            continue;
        }
        // An entry whose item the menus lack binds nothing. Window context lets the key fire
        // wherever the focus is inside the window.
        if (QAction *item = menus.item(shortcut.command)) {
            item->setShortcut(keysOf(shortcut));
            item->setShortcutContext(Qt::WindowShortcut);
        }
    }
}

bool previewKey(const QKeyEvent &event, const MainMenus &menus, const QWidget &window, CommandTable &commands)
{
    const QKeySequence keys = keysOf(event);
    for (const Shortcut &shortcut : kShortcuts) {
        // Returning false leaves the key unconsumed, so the focused control still sees it after
        // the command has run.
        if (shortcut.reachesControl && keysOf(shortcut) == keys) {
            commands.run(shortcut.command);
            return false;
        }
    }
    QAction *action = menus.itemWithShortcut(keys);
    // The window's own actions, such as the clipboard one, count only when no menu item has the
    // key.
    for (QAction *own : window.actions()) {
        if (!action && own->shortcut() == keys)
            action = own;
    }
    if (!action)
        return false;
    // As a click: a disabled item only refuses, the check mark flips first.
    if (action->isEnabled())
        action->trigger();
    else
        commands.refuse(action);
    return true;
}

QString clipboardButtonTip(const QString &tip, const QString &clipboard, const QString &charactersWord)
{
    constexpr qsizetype kPreviewLength = 300;
    constexpr int kPreviewLineWidth = 80;
    // Text after a NUL is never shown. For example, a 450-character clipboard shows its first 300
    // characters, passed through Text::wrapLines at width 80, then "...", a blank line and "+ 150
    // characters." with the given word lower-cased. A clipboard that starts with NUL leaves the
    // tip unchanged.
    const qsizetype nul = clipboard.indexOf(QChar(0));
    QString preview = nul >= 0 ? clipboard.left(nul) : clipboard;
    if (preview.size() > kPreviewLength) {
        const qsizetype more = preview.size() - kPreviewLength;
        // A tooltip does not wrap: the preview comes in lines of its own.
        preview = Text::wrapLines(preview.left(kPreviewLength), kPreviewLineWidth)
            + QStringLiteral("...\n\n+ ") + QString::number(more) + QLatin1Char(' ')
            + charactersWord.toLower() + QLatin1Char('.');
    } else {
        preview = Text::wrapLines(preview, kPreviewLineWidth);
    }
    if (preview.isEmpty())
        return tip;
    return tip + QStringLiteral("\n\n") + preview;
}

} // namespace Dravik::Gui
