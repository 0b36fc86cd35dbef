/*
 * Builds the main window's menu bar and the tray pop-up from the catalog's layout. Each menu and
 * item is kept as a QAction in one hash keyed by MenuItemRef, where index -1 names a menu itself
 * or a single item. The constructor creates everything with empty texts; applyTexts and
 * setLanguageNames fill in the captions, and applyTexts ends with setAccessKeys. Items made by
 * addItems or addSingle forward their clicks as triggered with their reference, and recorded array
 * lengths drive count, checkOne and firstChecked.
 */
#include "commands/mainmenus.h"

#include "localisation/captioncatalog.h"
#include "localisation/commandcatalog.h"
#include "localisation/menutexttable.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace Dravik::Gui {

using Localisation::Menu;
using Localisation::MenuItemRef;

namespace {

QString escapeMnemonic(QString text)
{
    // Doubling each "&" makes it show literally instead of marking an access key: "Save & Exit"
    // becomes "Save && Exit".
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Arrays whose items carry check marks.
bool checkable(Menu menu)
{
    // Items of other arrays are created without a check box; setChecked can still make them
    // checkable later.
    switch (menu) {
    case Menu::P:
    case Menu::S:
    case Menu::T:
    case Menu::C:
    case Menu::CP:
    case Menu::O:
    case Menu::SAutoLng:
    case Menu::MultipleT:
        return true;
    default:
        return false;
    }
}

// True when the catalog starts a group of its menu with the item (the first
// of its run).
bool startsGroup(const MenuItemRef &item)
{
    const Localisation::CommandDefinition *definition = Localisation::findCommand(item);
    // Only the run's first item starts a group, so the later items of the same run get no
    // separator.
    return definition && definition->groupStart && definition->item() == item;
}

} // namespace

MainMenus::MainMenus(QMenuBar *bar, QObject *parent)
    : QObject(parent)
{
    QMenu *file = addMenu(nullptr, bar, Menu::File);
    addItems(file, Menu::F);

    QMenu *edit = addMenu(nullptr, bar, Menu::Edit);
    addItems(edit, Menu::E);
    addItems(addMenu(edit, nullptr, Menu::TagHTML), Menu::Tag);

    QMenu *languages = addMenu(nullptr, bar, Menu::Languages);
    addItems(addMenu(languages, nullptr, Menu::Proglanguage), Menu::P);
    addSingle(languages, Menu::ClipBoard);
    addItems(addMenu(languages, nullptr, Menu::LngFile), Menu::L);
    addItems(addMenu(languages, nullptr, Menu::Source), Menu::S);
    addSingle(languages, Menu::SAutoLng);
    addSingle(languages, Menu::SChkLng);
    addItems(addMenu(languages, nullptr, Menu::Translated), Menu::T);
    addSingle(languages, Menu::MultipleT);
    addSingle(languages, Menu::MultipleDel);

    addItems(addMenu(nullptr, bar, Menu::Play), Menu::TTS);

    QMenu *options = addMenu(nullptr, bar, Menu::Options);
    addItems(addMenu(options, nullptr, Menu::Codes), Menu::C);
    addItems(addMenu(options, nullptr, Menu::CodeP), Menu::CP);
    addItems(options, Menu::O);

    addItems(addMenu(nullptr, bar, Menu::Tools), Menu::Tol);
    addItems(addMenu(nullptr, bar, Menu::Help), Menu::H);

    // The tray pop-up menu is never shown in the bar.
    auto *popUp = new QMenu(bar);
    // Parented to the bar for its lifetime but never added to it; it is filed like any other menu,
    // so its items are reached by name.
    m_menus.insert(int(Menu::PopUp), popUp);
    m_items.insert(MenuItemRef { Menu::PopUp, -1 }, popUp->menuAction());
    addItems(popUp, Menu::Pop);

    for (const Localisation::CommandDefinition &definition : Localisation::commandCatalog()) {
        // Hidden rows keep their action in the hash, so lookups by name still find them.
        if (definition.hidden)
            item(definition.item())->setVisible(false);
    }
}

void MainMenus::setLanguageNames(const QStringList &names)
{
    for (const Menu menu : { Menu::P, Menu::S, Menu::T }) {
        // The interface menu's last item is kept out of the names. Example: with 5 items in P and
        // 3 names, items 0 to 2 show the names, item 3 is emptied and hidden, and item 4 becomes
        // "User".
        const int languages = menu == Menu::P ? count(menu) - 1 : count(menu);
        for (int i = 0; i < languages; ++i) {
            QAction *action = item(menu, i);
            action->setText(i < names.size() ? escapeMnemonic(names.at(i)) : QString());
            action->setVisible(i < names.size());
        }
    }
    // The interface menu's last item stands for a language file the user made.
    item(Menu::P, count(Menu::P) - 1)->setText(tr("User"));
}

QMenu *MainMenus::addMenu(QMenu *parent, QMenuBar *bar, Menu menu)
{
    if (parent && startsGroup(MenuItemRef { menu, -1 }))
        parent->addSeparator();
    QMenu *created = parent ? parent->addMenu(QString()) : bar->addMenu(QString());
    created->setObjectName(Localisation::menuItemName(MenuItemRef { menu, -1 }));
    m_menus.insert(int(menu), created);
    // Filed twice: by its array number in m_menus, and as its menu action under index -1, which
    // item() and the access keys use.
    m_items.insert(MenuItemRef { menu, -1 }, created->menuAction());
    return created;
}

void MainMenus::addItems(QMenu *menu, Menu array)
{
    const int count = Localisation::menuItemCount(array);
    m_counts.insert(int(array), count);
    for (int i = 0; i < count; ++i) {
        QAction *action = nullptr;
        // An index the catalog leaves out is a separator.
        if (!Localisation::findCommand(MenuItemRef { array, i })) {
            action = menu->addSeparator();
            action->setEnabled(false);
        } else {
            if (startsGroup(MenuItemRef { array, i }))
                menu->addSeparator();
            action = menu->addAction(QString());
            action->setCheckable(checkable(array));
            const MenuItemRef ref { array, i };
            // The reference is captured by copy, one per action, so each click reports its own
            // item.
            connect(action, &QAction::triggered, this,
                [this, ref](bool checked) { emit triggered(ref, checked); });
        }
        action->setObjectName(Localisation::menuItemName(MenuItemRef { array, i }));
        m_items.insert(MenuItemRef { array, i }, action);
    }
}

void MainMenus::addSingle(QMenu *menu, Menu single)
{
    if (startsGroup(MenuItemRef { single, -1 }))
        menu->addSeparator();
    QAction *action = menu->addAction(QString());
    action->setCheckable(checkable(single));
    action->setObjectName(Localisation::menuItemName(MenuItemRef { single, -1 }));
    const MenuItemRef ref { single, -1 };
    connect(action, &QAction::triggered, this, [this, ref](bool checked) { emit triggered(ref, checked); });
    m_items.insert(ref, action);
}

QAction *MainMenus::item(Menu menu, int index) const
{
    return m_items.value(MenuItemRef { menu, index });
}

int MainMenus::count(Menu menu) const
{
    // Menus never filled through addItems, such as single items, count as 1.
    return m_counts.value(int(menu), 1);
}

bool MainMenus::checked(Menu menu, int index) const
{
    const QAction *action = item(menu, index);
    return action && action->isChecked();
}

void MainMenus::setChecked(Menu menu, int index, bool on)
{
    if (QAction *action = item(menu, index)) {
        // A QAction only takes a check mark while it is checkable, so checkability is set first.
        action->setCheckable(true);
        action->setChecked(on);
    }
}

bool MainMenus::enabled(Menu menu, int index) const
{
    const QAction *action = item(menu, index);
    return action && action->isEnabled();
}

void MainMenus::setEnabled(Menu menu, int index, bool on)
{
    if (QAction *action = item(menu, index))
        action->setEnabled(on);
}

// Example: with item 2 checked, checkOne(menu, 0) returns 2 and leaves only item 0 checked; index
// -1, or one past the array, clears them all.
int MainMenus::checkOne(Menu menu, int index)
{
    const int before = firstChecked(menu);
    for (int i = 0; i < count(menu); ++i)
        setChecked(menu, i, i == index);
    return before;
}

int MainMenus::firstChecked(Menu menu) const
{
    for (int i = 0; i < count(menu); ++i) {
        if (checked(menu, i))
            return i;
    }
    return -1;
}

void MainMenus::applyTexts(
    const Localisation::MenuTextTable &table, const std::function<QIcon(const QString &pictureId)> &picture)
{
    for (const Localisation::MenuText &entry : table.entries()) {
        QAction *action = item(entry.item);
        if (!action)
            continue;
        QString text = escapeMnemonic(entry.shownCaption().trimmed());
        if (!entry.shortcut.isEmpty())
            text += QLatin1Char('\t') + entry.shortcut;
        action->setText(text);
        if (!entry.pictureId.isEmpty() && picture)
            action->setIcon(picture(entry.pictureId));
    }
    setAccessKeys();
}

QAction *MainMenus::itemWithShortcut(const QKeySequence &keys) const
{
    // Actions without a shortcut never match; if two actions share keys, the one returned follows
    // the hash's order.
    for (QAction *action : m_items) {
        if (!action->shortcut().isEmpty() && action->shortcut() == keys)
            return action;
    }
    return nullptr;
}

void MainMenus::setAccessKeys()
{
    // Each top-level menu takes the first letter of its caption that no menu
    // to its left has taken, so every menu of the bar opens with Alt and a key.
    QString taken;
    for (Menu top :
        { Menu::File, Menu::Edit, Menu::Languages, Menu::Play, Menu::Options, Menu::Tools, Menu::Help }) {
        QAction *action = item(top);
        if (!action)
            continue;
        // The shown text holds the caption with its own "&" doubled and, after
        // an earlier call, an access-key mark, which goes before a new one is set.
        const QString caption = Localisation::withoutAccessKeys(action->text());
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption.at(i).toLower();
            // Only ASCII characters are checked against the items' Alt shortcuts. For example,
            // with an item on Alt+L, "Languages" skips l and marks a instead, if no menu to its
            // left took it.
            const bool itemKey = c.unicode() < 128
                && itemWithShortcut(QKeySequence(QStringLiteral("Alt+") + c.toUpper())) != nullptr;
            // A menu with no free letter or digit keeps its caption without a mark.
            if (c.isLetterOrNumber() && !taken.contains(c) && !itemKey) {
                taken += c;
                // The two halves are escaped separately, so the caption's own "&" stays doubled
                // while the single inserted one marks the chosen character.
                action->setText(
                    escapeMnemonic(caption.left(i)) + QLatin1Char('&') + escapeMnemonic(caption.mid(i)));
                break;
            }
        }
    }
}

} // namespace Dravik::Gui
