/*
 * Keeps one handler row per catalog command and routes menu clicks, keys and toolbar calls to it.
 * add checks each row against the catalog, stopping the program on a mismatch, and files the row
 * under every item of the command's run. refresh derives enabled states and check marks from the
 * common rule and the rows, and disables any item without a row. Clicks arrive through
 * MainMenus::triggered, and clicks on disabled items through an event filter on their menus.
 */
#include "commands/commandtable.h"

#include "commands/mainmenus.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace Dravik::Gui {

using Localisation::CommandDefinition;
using Localisation::CommandId;
using Localisation::CommandRole;
using Localisation::MenuItemRef;

CommandTable::CommandTable(MainMenus &menus, QObject *parent)
    : QObject(parent)
    , m_menus(menus)
{
    connect(&m_menus, &MainMenus::triggered, this, &CommandTable::onTriggered);
}

void CommandTable::add(const CommandRow &row)
{
    const CommandDefinition *definition = Localisation::findCommand(row.id);
    if (!definition)
        qFatal("A command handler has no command of the catalog");
    const char *name = definition->caption;
    // A second row for the same command is fatal; it does not replace the first.
    if (m_handled.at(std::size_t(row.id)))
        qFatal("The command \"%s\" (%d) has a second handler", name, int(row.id));
    if (definition->role == CommandRole::Menu || definition->role == CommandRole::Inactive)
        qFatal("The command \"%s\" (%d) is declared to have no handler", name, int(row.id));
    // The run handler must be present for Command rows and absent for all others. For example, a
    // submenu row given a run function stops with "submenu, which runs nothing".
    if ((definition->role == CommandRole::Command) != bool(row.run))
        qFatal("The item \"%s\" (%d) is a %s", name, int(row.id),
            definition->role == CommandRole::Command ? "command without anything to run"
                                                     : "submenu, which runs nothing");
    m_handled.at(std::size_t(row.id)) = true;
    const Entry entry { row.run, row.enabled, row.checked, row.refused };
    // Each item of the run gets its own copy of the entry, and its handlers receive that item's
    // index.
    for (int k = 0; k < definition->count; ++k) {
        const MenuItemRef item = definition->item(k);
        m_rows.insert(item, entry);
        QAction *action = m_menus.item(item);
        if (!action || !row.refused)
            continue;
        // A menu does not trigger a disabled item: its clicks are watched here.
        m_refusing.insert(action, item);
        // The set keeps a menu that holds several refusing items from getting the filter twice.
        for (QObject *holder : action->associatedObjects()) {
            if (qobject_cast<QMenu *>(holder) && !m_watchedMenus.contains(holder)) {
                holder->installEventFilter(this);
                m_watchedMenus.insert(holder);
            }
        }
    }
}

void CommandTable::refuse(const MenuItemRef &item)
{
    const auto row = m_rows.constFind(item);
    if (row != m_rows.cend() && row->refused)
        row->refused(item.index);
}

void CommandTable::refuse(const QAction *action)
{
    // Enabled actions and actions without a refusing row are ignored, so a click that a menu
    // triggers normally never also refuses.
    if (action && !action->isEnabled() && m_refusing.contains(action))
        refuse(m_refusing.value(action));
}

bool CommandTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_watchedMenus.contains(watched)) {
        const auto *menu = static_cast<QMenu *>(watched);
        // actionAt gives null over a separator or the frame, and refuse ignores null.
        const QAction *hit = menu->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        refuse(hit);
    }
    return QObject::eventFilter(watched, event);
}

void CommandTable::add(std::initializer_list<CommandRow> rows)
{
    for (const CommandRow &row : rows)
        add(row);
}

void CommandTable::setCommonRule(std::function<bool(const MenuItemRef &)> rule)
{
    m_commonRule = std::move(rule);
}

void CommandTable::run(const MenuItemRef &item)
{
    QAction *action = m_menus.item(item);
    if (!action)
        return;
    if (!action->isEnabled()) {
        refuse(item);
        return;
    }
    // trigger() flips a check mark first, so every path runs the command
    // exactly as a menu click does.
    action->trigger();
}

void CommandTable::run(CommandId id, int k)
{
    if (const CommandDefinition *definition = Localisation::findCommand(id))
        run(definition->item(k));
}

bool CommandTable::enabled(const MenuItemRef &item) const
{
    return m_menus.enabled(item.menu, item.index);
}

bool CommandTable::checked(const MenuItemRef &item) const
{
    return m_menus.checked(item.menu, item.index);
}

bool CommandTable::checkable(const MenuItemRef &item) const
{
    const QAction *action = m_menus.item(item);
    return action && action->isCheckable();
}

void CommandTable::onTriggered(const MenuItemRef &item, bool checked)
{
    const auto row = m_rows.constFind(item);
    // The enabled check repeats here, so a trigger that bypasses run still respects the last
    // refresh.
    if (row == m_rows.cend() || !row->run || !enabled(item))
        return;
    row->run(item.index, checked);
    // With afterRun set, refresh runs only if that callback calls it.
    if (m_afterRun)
        m_afterRun();
    else
        refresh();
}

void CommandTable::refresh()
{
    const auto apply = [this](const MenuItemRef &item) {
        QAction *action = m_menus.item(item);
        if (!action)
            return;
        const auto row = m_rows.constFind(item);
        // An item whose command has no row is disabled.
        if (row == m_rows.cend()) {
            action->setEnabled(false);
            return;
        }
        // A missing rule counts as allowing. For example, while the common rule returns false,
        // every item with a row is disabled, whatever its own rule says.
        const bool on = (!m_commonRule || m_commonRule(item)) && (!row->enabled || row->enabled(item.index));
        action->setEnabled(on);
        // Only rows with a check rule touch the check mark, and they also make the item checkable.
        if (row->checked) {
            action->setCheckable(true);
            action->setChecked(row->checked(item.index));
        }
    };
    // Commands without a handler (the inactive ones) stay disabled; submenus
    // follow their rows (their enabled state only); the menus themselves stay.
    for (const CommandDefinition &definition : Localisation::commandCatalog()) {
        if (definition.role == CommandRole::Menu)
            continue;
        for (int k = 0; k < definition.count; ++k)
            apply(definition.item(k));
    }
    emit refreshed();
}

} // namespace Dravik::Gui
