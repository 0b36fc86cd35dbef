#pragma once

#include "localisation/commandcatalog.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <array>
#include <functional>
#include <initializer_list>

class QAction;

namespace Dravik::Gui {

class MainMenus;

// The handler of one command of the catalog (for a run of items, of all of
// them; index is then the item), with the rules for its enabled state and
// check mark. A submenu's row has a rule for its enabled state only.
struct CommandRow
{
    Localisation::CommandId id = Localisation::CommandId::Count;
    // Runs the command; index is the item's index in its menu array (-1 for
    // a single item), checked its check mark after the click.
    std::function<void(int index, bool checked)> run {};
    // Null: enabled whenever the table's common rule allows it.
    std::function<bool(int index)> enabled {};
    // Null: the item shows no check mark of its own.
    std::function<bool(int index)> checked {};
    // What choosing the item while it is disabled does (a click on it in
    // its menu, or its key); null: nothing.
    std::function<void(int index)> refused {};
};

// Every command of the main window's menus, by the names of the command
// catalog. Menus, shortcuts and toolbar buttons reach the commands through
// it, so a command runs only while its item is enabled, by whatever path.
// refresh() brings every item's enabled state and check mark up to date from
// the rows' rules. Each command has exactly one handler: a second one for the
// same name stops the program at once, since one of the two would never run.
class CommandTable : public QObject
{
    Q_OBJECT

public:
    explicit CommandTable(MainMenus &menus, QObject *parent = nullptr);

    void add(const CommandRow &row);
    void add(std::initializer_list<CommandRow> rows);
    // Whether the command has its handler.
    bool handled(Localisation::CommandId id) const { return m_handled.at(std::size_t(id)); }
    // The rule every item must pass besides its own (features, busy state).
    void setCommonRule(std::function<bool(const Localisation::MenuItemRef &item)> rule);

    // What runs after every command; by default refresh().
    void setAfterRun(std::function<void()> afterRun) { m_afterRun = std::move(afterRun); }

    // Runs the item as a click would (toggling its check mark); nothing when
    // the item has no command, and only the row's refusal when it is disabled.
    void run(const Localisation::MenuItemRef &item);
    // Item k of the command's run (its only item for a single command).
    void run(Localisation::CommandId id, int k = 0);
    // A key or click meant for a disabled item: its row's refusal, if it has one.
    void refuse(const QAction *action);
    // The item's enabled state as last refreshed.
    bool enabled(const Localisation::MenuItemRef &item) const;
    // The item's check mark as last refreshed.
    bool checked(const Localisation::MenuItemRef &item) const;
    // Whether the item is a check item.
    bool checkable(const Localisation::MenuItemRef &item) const;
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
    std::array<bool, Localisation::CommandCount> m_handled {};
    // The items whose rows refuse, by their actions, and the menus watched for them.
    QHash<const QAction *, Localisation::MenuItemRef> m_refusing;
    QSet<QObject *> m_watchedMenus;
    std::function<bool(const Localisation::MenuItemRef &)> m_commonRule;
    std::function<void()> m_afterRun;
};

} // namespace Dravik::Gui
