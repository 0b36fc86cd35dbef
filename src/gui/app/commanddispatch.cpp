#include "app/commanddispatch.h"

#include "app/commandtable.h"

#include <QKeyEvent>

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

std::optional<Shortcut> findShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held
        = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    for (const Shortcut &shortcut : kShortcuts) {
        if (shortcut.key == key && shortcut.modifiers == held)
            return shortcut;
    }
    return std::nullopt;
}

bool runShortcut(const QKeyEvent &event, CommandTable &commands, const std::function<void()> &clipboardKey)
{
    const std::optional<Shortcut> shortcut = findShortcut(event.key(), event.modifiers());
    if (!shortcut)
        return false;
    if (shortcut->clipboardKey) {
        if (clipboardKey)
            clipboardKey();
        return true;
    }
    commands.run(shortcut->command);
    return !shortcut->reachesControl;
}

QString clipboardButtonTip(const QString &tip, const QString &clipboard, const QString &charactersWord)
{
    constexpr qsizetype kPreviewLength = 300;
    const qsizetype nul = clipboard.indexOf(QChar(0));
    QString preview = nul >= 0 ? clipboard.left(nul) : clipboard;
    if (preview.size() > kPreviewLength) {
        const qsizetype more = preview.size() - kPreviewLength;
        preview = preview.left(kPreviewLength) + QStringLiteral("...\n\n+ ") + QString::number(more)
            + QLatin1Char(' ') + charactersWord.toLower() + QLatin1Char('.');
    }
    if (preview.isEmpty())
        return tip;
    return tip + QStringLiteral("\n\n") + preview;
}

} // namespace Dravik::Gui
