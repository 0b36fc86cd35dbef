/*
 * Builds the toolbar from the command catalog's toolbar places, fills the button bar with icons
 * and tips from the menu texts, and keeps button states in step with the command table. The static
 * button list is computed once and shared. Its indexes match the bar's indexes because build adds
 * one bar entry and one tip for each list entry. Clicks and hovers arrive through the bar's
 * signals, and every refresh of the command table runs follow again.
 */
#include "app/toolbarcontroller.h"

#include "commands/commanddispatch.h"
#include "commands/commandtable.h"
#include "controls/buttonbar.h"
#include "controls/resourcepicture.h"
#include "localisation/menutexttable.h"
#include "services/runstate.h"
#include "services/texts.h"

#include <algorithm>

namespace Dravik::Gui {

using Localisation::CommandDefinition;
using Localisation::CommandId;
using Localisation::Menu;

const QList<ToolbarController::Button> &ToolbarController::buttons()
{
    // The catalog's buttons by their places, a separator where the hundreds change.
    static const QList<Button> table = [] {
        QList<const CommandDefinition *> placed;
        for (const CommandDefinition &definition : Localisation::commandCatalog()) {
            // A negative toolbar place keeps a command off the toolbar.
            if (definition.toolbar >= 0)
                placed.append(&definition);
        }
        std::sort(placed.begin(), placed.end(),
            [](const CommandDefinition *a, const CommandDefinition *b) { return a->toolbar < b->toolbar; });
        QList<Button> buttons;
        int group = -1;
        for (const CommandDefinition *definition : placed) {
            // For example, places 101, 102 and 205 give two buttons, a separator, then one button.
            // No separator comes first, because group starts at -1.
            if (group >= 0 && definition->toolbar / 100 != group)
                buttons.append({ -1, {}, CommandId::Count });
            group = definition->toolbar / 100;
            // The catalog's picture is text parsed as a number; text that does not parse gives 0.
            buttons.append({ QByteArray(definition->picture).toInt(), definition->item(), definition->id });
        }
        return buttons;
    }();
    return table;
}

int ToolbarController::buttonOf(CommandId id)
{
    const QList<Button> &table = buttons();
    for (int i = 0; i < table.size(); ++i) {
        // Only real buttons are matched, and the first match wins.
        if (table.at(i).picture >= 0 && table.at(i).id == id)
            return i;
    }
    return -1;
}

ToolbarController::ToolbarController(ButtonBar &bar, CommandTable &commands,
    Zelmar::ZelmarTranslator &component, const RunState &run, const Texts &texts, QObject *parent)
    : QObject(parent)
    , m_bar(bar)
    , m_commands(commands)
    , m_component(component)
    , m_run(run)
    , m_texts(texts)
{
    connect(&m_bar, &ButtonBar::clicked, this, &ToolbarController::clicked);
    connect(&m_bar, &ButtonBar::mouseEnter, this, &ToolbarController::mouseEnter);
    connect(&m_commands, &CommandTable::refreshed, this, &ToolbarController::follow);
}

void ToolbarController::build(const Localisation::MenuTextTable &table)
{
    // Updates are locked while the bar is cleared and refilled. Afterwards, follow sets the new
    // buttons' enabled and checked states.
    m_bar.setLockUpdate(true);
    m_bar.clear();
    m_tips.clear();
    for (const Button &button : buttons()) {
        if (button.picture < 0) {
            m_bar.addSeparator();
            // A separator gets an empty tip so that m_tips stays index-aligned with the bar.
            m_tips << QString();
            continue;
        }
        // The tip is the command's caption and its key.
        QString tip;
        const QString id = QString::number(button.picture);
        const int entry = table.findEntry(button.command);
        if (entry >= 0) {
            tip = table.entry(entry).caption;
            // Buttons of the L menu add the lower-cased caption of the LngFile menu itself, found
            // with item -1.
            if (button.command.menu == Menu::L) {
                const int lngFile = table.findEntry({ Menu::LngFile, -1 });
                if (lngFile >= 0)
                    tip += QLatin1Char(' ') + table.entry(lngFile).caption.toLower();
            }
            // For example, caption "Open" with shortcut "Ctrl+O" gives "Open  (Ctrl+O)". A command
            // with no menu entry gets an empty tip.
            tip += QStringLiteral("  (") + table.entry(entry).shortcut + QLatin1Char(')');
        }
        m_bar.addButton(resourceIcon(&m_component, id), tip);
        m_tips << tip;
    }
    m_bar.setLockUpdate(false);
    follow();
}

void ToolbarController::follow()
{
    const QList<Button> &table = buttons();
    // The loop stops at the shorter of the bar and the list, so it changes nothing before build
    // has filled the bar.
    for (int i = 0; i < m_bar.buttonCount() && i < table.size(); ++i) {
        if (table.at(i).picture < 0)
            continue;
        m_bar.setButtonFlag(i, ButtonBar::Disabled, !m_commands.enabled(table.at(i).command));
        // A check item's button (Unicode menus) shows its check mark.
        if (m_commands.checkable(table.at(i).command))
            m_bar.setButtonFlag(i, ButtonBar::Checked, m_commands.checked(table.at(i).command));
    }
}

void ToolbarController::clicked(int index)
{
    const QList<Button> &table = buttons();
    if (index < 0 || index >= table.size() || table.at(index).picture < 0)
        return;
    if (m_run.busy() && table.at(index).id != CommandId::FileCancel)
        return;
    m_commands.run(table.at(index).command);
    // States are refreshed right away because the command may have changed them.
    follow();
}

void ToolbarController::mouseEnter(int index)
{
    if (index < 0 || index >= m_tips.size())
        return;
    QString tip = m_tips.at(index);
    // The clipboard button's tip is worked out again on every hover from the current clipboard
    // text and the characters message.
    if (index == buttonOf(CommandId::ClipboardTranslate))
        tip = clipboardButtonTip(tip, m_component.GetClipboardText(), m_texts.message(Message::Characters));
    m_bar.setTip(index, tip);
}

} // namespace Dravik::Gui
