/*
 * Shows the program's notification-area icon and its pop-up menu, and turns menu choices and
 * clicks into calls on the Actions interface. Menu items are tracked by position in m_items: 0
 * Show, 1 Exit, 2 About, 3 clipboard. runItem maps each index to one action. While the icon is
 * shown, a half-second timer and each menu opening call refresh, which updates the clipboard
 * item's enabled state and the tip. useMenu can swap in the window's own menu, after which the
 * built-in menu is deleted.
 */
#include "system/trayicon.h"

#include <QAction>
#include <QMenu>

namespace Dravik::Gui {

TrayIcon::TrayIcon(Actions &actions, QObject *parent)
    : QObject(parent)
    , m_actions(actions)
    , m_icon(new QSystemTrayIcon(this))
    , m_ownMenu(std::make_unique<QMenu>())
    , m_menu(m_ownMenu.get())
{
    // The position k in this list is the index that runItem receives for that item.
    const QStringList defaults { QStringLiteral("Show"), QStringLiteral("Exit "), QStringLiteral("About "),
        QStringLiteral("Translate the clipboard text") };
    for (int k = 0; k < defaults.size(); ++k) {
        m_items << m_menu->addAction(defaults.at(k));
        // Each lambda captures its own index, so triggering an action runs runItem(k) for that
        // item.
        connect(m_items.last(), &QAction::triggered, this, [this, k] { runItem(k); });
    }
    // The fourth item follows the clipboard each time the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::refresh);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::activate);
    // At 500 ms the tip is refreshed twice a second while the icon shows, following the changing
    // status lines.
    m_tipTimer.setInterval(500);
    connect(&m_tipTimer, &QTimer::timeout, this, &TrayIcon::refresh);
}

TrayIcon::~TrayIcon()
{
    // The icon is hidden before its QSystemTrayIcon child is deleted with this object.
    m_icon->hide();
}

void TrayIcon::useMenu(QMenu *menu)
{
    // A null menu or the current menu changes nothing.
    if (!menu || menu == m_menu)
        return;
    QList<QAction *> items;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            items << action;
    }
    // A menu with fewer non-separator actions than the four tracked items is refused, and the
    // current menu stays.
    if (items.size() < m_items.size())
        return;
    // Only the first four actions are tracked for item() and refresh. For example, with six
    // actions the last two are ignored here.
    m_items = items.mid(0, m_items.size());
    m_menu = menu;
    m_icon->setContextMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &TrayIcon::refresh);
    // The built-in menu is destroyed only after the icon points to the new menu, and its actions
    // go with it.
    m_ownMenu.reset();
}

void TrayIcon::add(const QIcon &icon, const QString &tip)
{
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip.isEmpty() ? m_actions.tipText() : tip);
    m_icon->show();
    // Starting an active QTimer restarts it, so calling add again while shown does no harm.
    m_tipTimer.start();
}

void TrayIcon::remove()
{
    m_tipTimer.stop();
    m_icon->hide();
}

bool TrayIcon::shown() const
{
    return m_icon->isVisible();
}

QAction *TrayIcon::item(int index) const
{
    // value() returns null for an index outside the list.
    return m_items.value(index);
}

void TrayIcon::runItem(int index)
{
    switch (index) {
    case 0:
        // Show removes the icon before bringing the window back.
        remove();
        m_actions.showWindow();
        break;
    case 1:
        m_actions.exitProgram();
        break;
    case 2:
        m_actions.showAboutBox();
        break;
    case 3:
        m_actions.translateClipboard();
        break;
    default:
        break;
    }
}

void TrayIcon::activate(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick)
        runItem(0); // a single click does nothing; the context menu opens by itself
}

void TrayIcon::refresh()
{
    // at(3) relies on there being four items, which both the constructor and useMenu keep.
    m_items.at(3)->setEnabled(m_actions.clipboardHasText());
    // The tip is rewritten only while the icon is visible.
    if (m_icon->isVisible())
        m_icon->setToolTip(m_actions.tipText());
}

} // namespace Dravik::Gui
