/*
 * Fills the menu text table at a moving counter and looks up entries by the item they belong to.
 */
#include "localisation/menutexttable.h"

namespace Dravik::Localisation {

void MenuTextTable::registerMenuText(MenuItemRef item, const QString &caption, const QString &pictureId,
    bool ellipsis, const QString &shortcut)
{
    MenuText entry;
    entry.caption = caption;
    entry.item = item;
    entry.index = qint16(m_counter);
    entry.ellipsis = ellipsis;
    entry.shortcut = shortcut;
    entry.pictureId = pictureId;
    // An entry already at the counter is replaced, otherwise the table grows by one, so each
    // entry's index equals its position in the list.
    if (m_counter < m_entries.size())
        m_entries[m_counter] = entry;
    else
        m_entries.append(entry);
    // When an item is registered more than once, its caption is the one from the latest
    // registration.
    m_itemCaptions.insert(item, caption);
    ++m_counter;
}

int MenuTextTable::findEntry(MenuItemRef item) const
{
    // The scan is linear, so the lowest-positioned entry wins among duplicates.
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).item == item)
            return i;
    }
    return -1;
}

} // namespace Dravik::Localisation
