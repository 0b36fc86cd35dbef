/*
 * Keeps one rule entry per menu item, keyed by MenuItemRef, and routes every menu trigger through
 * it. add registers rows and, for rows with a refusal, watches the menus holding their actions for
 * clicks on disabled items. onTriggered runs an enabled item's command and then the after-run hook
 * or refresh. refresh recomputes every item's enabled state and check mark from the rules. Refusal
 * watching looks actions up when the row is added, so the menus must be built before add.
 */
#include "app/commandtable.h"

#include "app/mainmenus.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace Dravik::Gui {

using Localisation::Menu;
using Localisation::MenuItemRef;

namespace {

// The menu arrays whose items are commands, and the single command items.
constexpr Menu kArrays[] = { Menu::F, Menu::E, Menu::Tag, Menu::P, Menu::L, Menu::S, Menu::T, Menu::TTS,
    Menu::C, Menu::CP, Menu::O, Menu::Tol, Menu::H, Menu::Pop };
constexpr Menu kSingles[]
    = { Menu::ClipBoard, Menu::SAutoLng, Menu::SChkLng, Menu::MultipleT, Menu::MultipleDel };

} // namespace

CommandTable::CommandTable(MainMenus &menus, QObject *parent)
    : QObject(parent)
    , m_menus(menus)
{
    connect(&m_menus, &MainMenus::triggered, this, &CommandTable::onTriggered);
}

void CommandTable::add(const CommandRow &row)
{
    const Entry entry { row.run, row.enabled, row.checked, row.refused };
    // A single-item row yields the one index -1. A run covers first to last inclusive, so first 2
    // and last 4 give items 2, 3 and 4.
    const int first = row.first < 0 ? -1 : row.first;
    const int last = row.first < 0 ? -1 : row.last;
    for (int i = first; i <= last; ++i) {
        const MenuItemRef item { row.menu, i };
        // Inserting replaces an earlier entry for the same item, and a later row without a refusal
        // drops the action from the refusing set.
        m_rows.insert(item, entry);
        QAction *action = m_menus.item(item);
        if (!action)
            continue;
        if (!row.refused) {
            m_refusing.remove(action);
            continue;
        }
        // A menu does not trigger a disabled item: its clicks are watched here.
        m_refusing.insert(action, item);
        for (QObject *holder : action->associatedObjects()) {
            // Each menu gets the filter once, however many refusing items it holds.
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
    if (action && !action->isEnabled() && m_refusing.contains(action))
        refuse(m_refusing.value(action));
}

bool CommandTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_watchedMenus.contains(watched)) {
        const auto *menu = static_cast<QMenu *>(watched);
        // actionAt gives null between items, and refuse ignores null and enabled actions. The
        // event is not consumed, so the menu handles the release as usual.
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

bool CommandTable::enabled(const MenuItemRef &item) const
{
    return m_menus.enabled(item.menu, item.index);
}

bool CommandTable::checked(const MenuItemRef &item) const
{
    return m_menus.checked(item.menu, item.index);
}

void CommandTable::onTriggered(const MenuItemRef &item, bool checked)
{
    const auto row = m_rows.constFind(item);
    // A missing row, a row without a command, or an item disabled meanwhile runs nothing. A set
    // after-run hook replaces refresh rather than following it.
    if (row == m_rows.cend() || !row->run || !enabled(item))
        return;
    row->run(item.index, checked);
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
        // Items with no row stay disabled.
        if (row == m_rows.cend()) {
            action->setEnabled(false);
            return;
        }
        // Both the common rule and the row's rule must pass, and a null rule passes. Check marks
        // are set only for rows that have a checked rule.
        const bool on = (!m_commonRule || m_commonRule(item)) && (!row->enabled || row->enabled(item.index));
        action->setEnabled(on);
        if (row->checked) {
            action->setCheckable(true);
            action->setChecked(row->checked(item.index));
        }
    };
    for (Menu menu : kArrays) {
        for (int i = 0; i < m_menus.count(menu); ++i)
            apply({ menu, i });
    }
    for (Menu single : kSingles)
        apply({ single, -1 });
    // Submenus are items too when a row names them (their enabled state only).
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it.key().index < 0 && !it->run)
            apply(it.key());
    }
    emit refreshed();
}

} // namespace Dravik::Gui
