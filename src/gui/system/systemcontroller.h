#pragma once

#include "system/aboutbox.h"
#include "system/contact.h"
#include "system/trayicon.h"
#include "system/versioncheck.h"
#include "util/result.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

// The window's system integration: the notification-area icon, starting with
// the session, the SRT association, the version check, the about box and the
// contact mails and the help pages in the interface language. It reaches the
// window only through its Host.
class SystemController : public QObject
{
    Q_OBJECT

public:
    struct Host
    {
        QString appTitle;
        QString appVersion;
        // The settings file (known once the main initialisation has run).
        std::function<QString()> settingsFile;
        // The installed program file the autostart and association entries run.
        QString programPath;
        Zelmar::ZelmarTranslator *component = nullptr;
        std::function<QString(int)> messageText;
        std::function<int(const QString &prompt, int style)> msgBox;
        std::function<QString()> statusLine;
        std::function<void(const QString &)> setStatusLine;
        // The second status line, shown with the first in the tray tip during a translation.
        std::function<QString()> secondStatusLine;
        std::function<QString()> shareText;
        std::function<void(const QString &)> setShareText;
        std::function<void(bool)> busyCursor;
        std::function<bool()> translationRunning;
        std::function<QString()> trayNotice;
        // Show from the tray: window state normal, tray notice cleared, title refreshed, window shown.
        std::function<void()> showWindow;
        // The window's close request (with the save question).
        std::function<void()> closeWindow;
        std::function<QIcon()> windowIcon;
        std::function<bool()> clipboardHasText;
        std::function<void()> translateClipboard;
        // Interface language: its English name and ISO code.
        std::function<QString()> interfaceLanguageName;
        std::function<QString()> interfaceLanguageCode;
        // The current language file: path, author, author's mail, comment.
        std::function<QStringList()> languageFileInfo;
        std::function<void()> editLanguageFile;
        std::function<void()> donate;
        std::function<bool(const QUrl &)> openUrl;
        // Whether the about box stays on top (option 4) and is shown modeless.
        std::function<bool()> aboutOnTop;
        QWidget *window = nullptr;
        // The window's pop-up menu, which the tray icon shows; null: the icon's own.
        QMenu *trayMenu = nullptr;
    };

    explicit SystemController(Host host, QObject *parent = nullptr);
    ~SystemController() override;

    // The current language file (path, author, author's mail, comment) and
    // opening it for editing, known once the interface language is set up.
    void setLanguageFileAccess(std::function<QStringList()> info, std::function<void()> edit);

    // Notification area.
    // Adds the icon. A notice given is its tip while it stays (unless a
    // translation runs) and is shown once as its message.
    void trayAdd(const QString &notice = QString());
    QString trayNotice() const { return m_trayNotice; }
    void trayRemove();
    TrayIcon *tray() const { return m_tray.get(); }
    // The clipboard holds text (the tray menu's clipboard item).
    bool clipboardHasText() const { return m_host.clipboardHasText && m_host.clipboardHasText(); }

    // Options: start with the session, open SRT files. Failures are shown.
    void setAutostart(bool on);
    void setSrtAssociation(bool on);
    // Whether the SRT type's default is this program (the menu check follows it).
    bool ownsSrtFiles() const;

    // Help: the version check, the about box, mails, pages, system information.
    void checkVersion(bool loud);
    VersionCheck *versionCheck() const { return m_version.get(); }
    AboutBox *showAbout();
    AboutBox *aboutBox() const { return m_about; }
    void contact(const QString &target, const QString &body = {}, const QString &attachment = {});
    void startSysInfo();
    // A help page: translated into the interface language unless it is English.
    void openHelpPage(const QString &address);

    QString settingsFile() const { return m_host.settingsFile ? m_host.settingsFile() : QString(); }

private:
    System::MailContext mailContext() const;

    Host m_host;
    std::unique_ptr<TrayIcon> m_tray;
    QString m_trayNotice;
    std::unique_ptr<VersionCheck> m_version;
    QPointer<AboutBox> m_about;
};

// The maker's address and the legal line the about box and the mails use.
inline constexpr char kMakerName[] = "Dravik developers";
inline constexpr char kMakerMail[] = "dravik@dravik.example";

} // namespace Dravik::Gui
