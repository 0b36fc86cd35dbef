#include "system/trayicon.h"

#include <QAction>
#include <QMenu>

namespace Dravik::Gui {

TrayIcon::TrayIcon(Host host, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_icon(new QSystemTrayIcon(this))
    , m_menu(new QMenu)
{
    const QStringList defaults { QStringLiteral("Show"), QStringLiteral("Exit "), QStringLiteral("About "),
        QStringLiteral("Translate the clipboard text") };
    for (const QString &caption : defaults)
        m_items << m_menu->addAction(caption);
    connect(m_items.at(0), &QAction::triggered, this, [this] {
        remove();
        if (m_host.show)
            m_host.show();
    });
    connect(m_items.at(1), &QAction::triggered, this, [this] {
        if (m_host.exit)
            m_host.exit();
    });
    connect(m_items.at(2), &QAction::triggered, this, [this] {
        if (m_host.about)
            m_host.about();
    });
    connect(m_items.at(3), &QAction::triggered, this, [this] {
        if (m_host.translateClipboard)
            m_host.translateClipboard();
    });
    // The fourth item follows the clipboard each time the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::refresh);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::activate);
    m_tipTimer.setInterval(500);
    connect(&m_tipTimer, &QTimer::timeout, this, &TrayIcon::refresh);
}

TrayIcon::~TrayIcon()
{
    m_icon->hide();
    delete m_menu;
}

void TrayIcon::add(const QIcon &icon, const QString &tip)
{
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip.isEmpty() && m_host.tipText ? m_host.tipText() : tip);
    m_icon->show();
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

void TrayIcon::setCaptions(const QStringList &captions, const QList<QIcon> &pictures)
{
    for (int k = 0; k < m_items.size() && k < captions.size(); ++k)
        m_items.at(k)->setText(captions.at(k));
    for (int k = 0; k < m_items.size() && k < pictures.size(); ++k)
        m_items.at(k)->setIcon(pictures.at(k));
}

QAction *TrayIcon::item(int index) const
{
    return m_items.value(index);
}

void TrayIcon::activate(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::DoubleClick)
        return; // a single click does nothing; the context menu opens by itself
    remove();
    if (m_host.show)
        m_host.show();
}

void TrayIcon::refresh()
{
    m_items.at(3)->setEnabled(m_host.clipboardHasText && m_host.clipboardHasText());
    if (m_host.tipText && m_icon->isVisible())
        m_icon->setToolTip(m_host.tipText());
}

} // namespace Dravik::Gui
