#pragma once

#include "localisation/menutext.h"

#include <QHash>
#include <QList>
#include <QString>

namespace Dravik::Localisation {

// The menu text table with its registration counter, built the way the main
// window registers its menu items: each registration fills the entry at the
// counter, gives the item its caption and moves the counter on.
class MenuTextTable
{
public:
    // Fills the entry at the counter; the item's caption becomes caption.
    void registerMenuText(MenuItemRef item, const QString &caption, const QString &pictureId, bool ellipsis,
        const QString &shortcut);

    int counter() const { return m_counter; }
    int size() const { return int(m_entries.size()); }
    const QList<MenuText> &entries() const { return m_entries; }
    const MenuText &entry(int index) const { return m_entries.at(index); }
    MenuText &entry(int index) { return m_entries[index]; }

    // The caption an item shows now ("" for an item never registered).
    QString itemCaption(MenuItemRef item) const { return m_itemCaptions.value(item); }
    void setItemCaption(MenuItemRef item, const QString &caption) { m_itemCaptions.insert(item, caption); }

    // The entry of an item, -1 when it has none. Items that several entries
    // name give the first.
    int findEntry(MenuItemRef item) const;

private:
    QList<MenuText> m_entries;
    QHash<MenuItemRef, QString> m_itemCaptions;
    int m_counter = 0;
};

} // namespace Dravik::Localisation
