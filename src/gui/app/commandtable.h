#pragma once

#include "localisation/menuitem.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <initializer_list>

class QAction;

namespace Dravik::Gui {

class MainMenus;

// One row of the command table: a menu item, or a run of items of one menu
// array, with what it runs and the rules for its enabled state and check mark.
struct CommandRow
{
    Localisation::Menu menu;
    int first = -1; // the first item of the run; -1 for a single item
    int last = -1; // the last item of the run; -1 for a single item
    // Runs the command; checked is the item's check mark after the click.
    std::function<void(int index, bool checked)> run {};
    // Null: enabled whenever the table's common rule allows it.
    std::function<bool(int index)> enabled {};
    // Null: the item shows no check mark of its own.
    std::function<bool(int index)> checked {};
    // What choosing the item while it is disabled does (a click on it in
    // its menu, or its key); null: nothing.
    std::function<void(int index)> refused {};
};

// Every command of the main window's menus. Menus, shortcuts and toolbar
// buttons reach the commands through it, so a command runs only while its
// item is enabled, by whatever path. refresh() brings every item's enabled
// state and check mark up to date from the rows' rules. A later row for the
// same item replaces the earlier one, so a subsystem can take over an item.
class CommandTable : public QObject
{
    Q_OBJECT

public:
    explicit CommandTable(MainMenus &menus, QObject *parent = nullptr);

    void add(const CommandRow &row);
    void add(std::initializer_list<CommandRow> rows);
    // The rule every item must pass besides its own (features, busy state).
    void setCommonRule(std::function<bool(const Localisation::MenuItemRef &item)> rule);

    // What runs after every command; by default refresh().
    void setAfterRun(std::function<void()> afterRun) { m_afterRun = std::move(afterRun); }

    // Runs the item as a click would (toggling its check mark); nothing when
    // the item has no command, and only the row's refusal when it is disabled.
    void run(const Localisation::MenuItemRef &item);
    bool has(const Localisation::MenuItemRef &item) const { return m_rows.contains(item); }
    // A key or click meant for a disabled item: its row's refusal, if it has one.
    void refuse(const QAction *action);
    // The item's enabled state as last refreshed.
    bool enabled(const Localisation::MenuItemRef &item) const;
    // The item's check mark as last refreshed.
    bool checked(const Localisation::MenuItemRef &item) const;
    // Applies every rule to the menu items; refreshed() follows.
    void refresh();

signals:
    // After every refresh; the toolbar follows the items here.
    void refreshed();

protected:
    // Clicks on disabled items of the menus that hold refusing rows.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        std::function<void(int, bool)> run;
        std::function<bool(int)> enabled;
        std::function<bool(int)> checked;
        std::function<void(int)> refused;
    };
    void onTriggered(const Localisation::MenuItemRef &item, bool checked);
    void refuse(const Localisation::MenuItemRef &item);

    MainMenus &m_menus;
    QHash<Localisation::MenuItemRef, Entry> m_rows;
    // The items whose rows refuse, by their actions, and the menus watched for them.
    QHash<const QAction *, Localisation::MenuItemRef> m_refusing;
    QSet<QObject *> m_watchedMenus;
    std::function<bool(const Localisation::MenuItemRef &)> m_commonRule;
    std::function<void()> m_afterRun;
};

} // namespace Dravik::Gui
