/*
 * Turns the command catalog's keys into the main window's shortcuts, handles the keys those
 * shortcuts leave, and builds the clipboard button's tooltip. shortcutTable builds the shared
 * table once. bindShortcuts puts its keys on menu items or on one window action. previewKey,
 * called for key presses, runs the keys that must also reach the focused control and the item
 * shortcuts that a focused box took for itself.
 */
#include "commands/commanddispatch.h"

#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "text/wrapping.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <vector>

namespace Dravik::Gui {

using Localisation::CommandDefinition;
using Localisation::KeyUse;

// A function-local static built on the first call; later calls return a span over the same vector.
std::span<const Shortcut> shortcutTable()
{
    // The keys of the catalog's rows, as they are shown beside the captions.
    static const std::vector<Shortcut> table = [] {
        std::vector<Shortcut> keys;
        for (const CommandDefinition &definition : Localisation::commandCatalog()) {
            // Rows with an empty key string, or whose key only appears in the caption, get no
            // entry.
            if (!*definition.key || definition.keyUse == KeyUse::Shown)
                continue;
            const QKeySequence sequence
                = QKeySequence::fromString(QLatin1String(definition.key), QKeySequence::PortableText);
            const QKeyCombination combination = sequence[0];
            keys.push_back({ int(combination.key()), combination.keyboardModifiers(), definition.item(),
                definition.id, definition.keyUse == KeyUse::PassedOn, definition.keyUse == KeyUse::Window });
        }
        return keys;
    }();
    return table;
}

namespace {

// The key as the items' shortcuts hold it: Ctrl, Alt, Shift and Meta count, a
// keypad key is the same key.
QKeySequence keysOf(const QKeyEvent &event)
{
    // The keypad modifier is masked off, so Ctrl with keypad 5 yields Ctrl+5, the same sequence as
    // the main keyboard's key.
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
    for (const Shortcut &shortcut : shortcutTable()) {
        // These are not bound: previewKey runs them at key press and lets the key go on.
        if (shortcut.reachesControl)
            continue;
        if (shortcut.clipboardKey) {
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
        if (QAction *item = menus.item(shortcut.command)) {
            item->setShortcut(keysOf(shortcut));
            item->setShortcutContext(Qt::WindowShortcut);
        }
    }
}

bool previewKey(const QKeyEvent &event, const MainMenus &menus, const QWidget &window, CommandTable &commands)
{
    const QKeySequence keys = keysOf(event);
    for (const Shortcut &shortcut : shortcutTable()) {
        if (shortcut.reachesControl && keysOf(shortcut) == keys) {
            commands.run(shortcut.command);
            // False, so the key still reaches the focused control after the command.
            return false;
        }
    }
    // A menu item's shortcut wins; the window's own actions are looked at only when no item
    // matched, and then the first match in their list is taken.
    QAction *action = menus.itemWithShortcut(keys);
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
    // Text from the first NUL on is dropped from the preview.
    const qsizetype nul = clipboard.indexOf(QChar(0));
    QString preview = nul >= 0 ? clipboard.left(nul) : clipboard;
    // Example: a 450-character clipboard gives its first 300 characters wrapped at 80, then "...",
    // a blank line and "+ 150 " with the lower-cased word and a full stop.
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
