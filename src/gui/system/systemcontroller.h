#pragma once

#include "system/aboutbox.h"
#include "system/contact.h"
#include "system/trayicon.h"
#include "system/versioncheck.h"
#include "util/result.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace Dravik::Translation {
class LanguageTable;
}
namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class Desktop;
class RunState;
class SettingsStore;
class Texts;

// What the system side asks of the window around it, beyond the status line
// and the close request the version check uses.
class SystemWindow : public VersionCheck::Window
{
public:
    // The second status line, shown with the first in the tray tip during a translation.
    virtual QString secondStatusLine() const = 0;
    // Show from the tray: the window back in its normal state.
    virtual void showWindow() = 0;
    virtual QIcon windowIcon() const = 0;
    virtual void translateClipboard() = 0;
    // The current language file: path, author, author's mail, comment; empty
    // before the interface language is set up.
    virtual QStringList languageFileInfo() const = 0;
    virtual void editLanguageFile() = 0;
};

// The services the system side works with.
struct SystemServices
{
    // The message boxes, the donation dialog and translated pages.
    Zelmar::ZelmarTranslator &component;
    // The busy state, the shared error text and the clipboard's state.
    RunState &run;
    // The settings file, the interface language and "Always on top".
    SettingsStore &settings;
    const Translation::LanguageTable &languages;
    const Texts &texts;
    Desktop &desktop;
    QString appVersion;
    // The installed program file the autostart and association entries run.
    QString programPath;
    // Owner of the about box and the donation dialog.
    QWidget *window;
    // The window's pop-up menu, which the tray icon shows; null: the icon's own.
    QMenu *trayMenu;
};

// The window's system integration: the notification-area icon, starting with
// the session, the SRT association, the version check, the about box and the
// contact mails and the help pages in the interface language.
class SystemController : public QObject, private TrayIcon::Actions, private AboutBox::Actions
{
    Q_OBJECT

public:
    SystemController(const SystemServices &services, SystemWindow &window, QObject *parent = nullptr);
    ~SystemController() override;

    // Notification area.
    // Adds the icon. A notice given is its tip while it stays (unless a
    // translation runs) and is shown once as its message.
    void trayAdd(const QString &notice = QString());
    QString trayNotice() const { return m_trayNotice; }
    void trayRemove();
    TrayIcon *tray() const { return m_tray.get(); }
    // The clipboard holds text (the tray menu's clipboard item).
    bool clipboardHasText() const override;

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
    void contact(const QString &target) override { contact(target, {}, {}); }
    void contact(const QString &target, const QString &body, const QString &attachment);
    void startSysInfo() override;
    // A help page: translated into the interface language unless it is English.
    void openHelpPage(const QString &address);

    QString settingsFile() const;

private:
    System::MailContext mailContext() const;
    // The interface language's English name and code (English without one).
    QString interfaceLanguageName() const;
    QString interfaceLanguageCode() const;
    void donate() override;
    bool openUrl(const QUrl &url);

    // The tray icon's items and tip.
    void showWindow() override;
    void exitProgram() override;
    void showAboutBox() override;
    void translateClipboard() override;
    QString tipText() const override;
    // The about box's links and buttons.
    void contactAuthor() override;
    void editLanguageFile() override;
    bool donationAsked() const override;
    int ask(const QString &prompt, int style) override;

    Zelmar::ZelmarTranslator &m_component;
    RunState &m_run;
    SettingsStore &m_settings;
    const Translation::LanguageTable &m_languages;
    const Texts &m_texts;
    Desktop &m_desktop;
    SystemWindow &m_window;
    QString m_appVersion;
    QString m_programPath;
    QWidget *m_owner;
    std::unique_ptr<TrayIcon> m_tray;
    QString m_trayNotice;
    std::unique_ptr<VersionCheck> m_version;
    QPointer<AboutBox> m_about;
};

// The maker's address and the legal line the about box and the mails use.
inline constexpr char kMakerName[] = "Dravik developers";
inline constexpr char kMakerMail[] = "dravik@dravik.example";

} // namespace Dravik::Gui
