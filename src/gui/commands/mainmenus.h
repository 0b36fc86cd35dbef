#pragma once

#include "localisation/menuitem.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QIcon;
class QKeySequence;
class QMenu;
class QMenuBar;

namespace Dravik::Localisation {
class MenuTextTable;
}

namespace Dravik::Gui {

// The main window's menus: every menu and menu item of the layout as a
// QAction addressed by its layout name (menu and index), so that the
// interface texts, check marks and enabled states reach them by the same
// names the rest of the program uses.
class MainMenus : public QObject
{
    Q_OBJECT

public:
    using Menu = Localisation::Menu;
    using Ref = Localisation::MenuItemRef;

    // Creates every menu and item in the menu bar (and the tray pop-up menu)
    // with as many items as each array has.
    explicit MainMenus(QMenuBar *bar, QObject *parent = nullptr);

    // Captions of the three language menus; items beyond the names are hidden.
    void setLanguageNames(const QStringList &names);

    QAction *item(Menu menu, int index = -1) const;
    QAction *item(const Ref &ref) const { return item(ref.menu, ref.index); }
    QMenu *menu(Menu menu) const { return m_menus.value(int(menu)); }
    // Number of items of a menu array as created.
    int count(Menu menu) const;

    bool checked(Menu menu, int index = -1) const;
    void setChecked(Menu menu, int index, bool on);
    bool enabled(Menu menu, int index = -1) const;
    void setEnabled(Menu menu, int index, bool on);
    // Checks only item index of an array (none for -1); returns the first
    // checked index before the change.
    int checkOne(Menu menu, int index);
    // The first checked item of an array, -1 when none.
    int firstChecked(Menu menu) const;
    // The item whose shortcut is keys, enabled or not; nullptr when none.
    QAction *itemWithShortcut(const QKeySequence &keys) const;

    // Captions, shortcut texts and pictures from the interface-text table. The
    // top-level menus get access keys (Alt+F opens File) on their shown text
    // only: the captions in the table stay as they are.
    void applyTexts(const Localisation::MenuTextTable &table,
        const std::function<QIcon(const QString &pictureId)> &picture);

    // Each top-level menu of the bar gets an access key (Alt+F opens File) on
    // its shown text, never a letter an item's Alt shortcut uses; called again
    // whenever the captions change.
    void setAccessKeys();

signals:
    // checked: the item's check mark after the click.
    void triggered(Dravik::Localisation::MenuItemRef item, bool checked);

private:
    QMenu *addMenu(QMenu *parent, QMenuBar *bar, Menu menu);
    void addItems(QMenu *menu, Menu array);
    void addSingle(QMenu *menu, Menu single);

    QHash<int, QMenu *> m_menus;
    QHash<Ref, QAction *> m_items;
    QHash<int, int> m_counts;
};

} // namespace Dravik::Gui
