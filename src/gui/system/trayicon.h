#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

class QAction;

namespace Dravik::Gui {

// The program's icon in the notification area while its window is hidden
// there, with the pop-up menu Show, Exit, About and "Translate the clipboard
// text". A double-click or Show brings the window back and removes the icon;
// a single click does nothing. The icon's tip follows the status while a
// translation runs, else the tray notice.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // What the icon's menu and tip ask of the program.
    class Actions
    {
    public:
        virtual ~Actions() = default;
        // Show: the window back in its normal state (the tray notice is cleared).
        virtual void showWindow() = 0;
        // Exit: the window's close request with its save question.
        virtual void exitProgram() = 0;
        virtual void showAboutBox() = 0;
        virtual void translateClipboard() = 0;
        // Whether the clipboard holds text (the fourth item's enabled state).
        virtual bool clipboardHasText() const = 0;
        // The tip: the two status lines while a translation runs, else the tray notice.
        virtual QString tipText() const = 0;
    };

    explicit TrayIcon(Actions &actions, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Adds the icon with a tip ("" uses the actions' tip text). Harmless when shown.
    void add(const QIcon &icon, const QString &tip = QString());
    // Removes the icon; harmless when there is none.
    void remove();
    bool shown() const;

    // The window's pop-up menu in place of the icon's own: its first four
    // items (Show, Exit, About, clipboard) carry the captions and pictures of
    // the interface language and the window runs them (through runItem).
    void useMenu(QMenu *menu);
    QMenu *menu() const { return m_menu; }
    QAction *item(int index) const;
    QSystemTrayIcon *systemIcon() const { return m_icon; }

    // What item 0 (Show), 1 (Exit), 2 (About) or 3 (clipboard) does.
    void runItem(int index);
    // What a click on the icon does (also reached by tests).
    void activate(QSystemTrayIcon::ActivationReason reason);

private:
    void refresh();

    Actions &m_actions;
    QSystemTrayIcon *m_icon;
    std::unique_ptr<QMenu> m_ownMenu;
    QPointer<QMenu> m_menu;
    QList<QAction *> m_items;
    QTimer m_tipTimer;
};

} // namespace Dravik::Gui
