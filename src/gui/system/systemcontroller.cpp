/*
 * Connects the main window to the desktop. It implements the tray icon's and the about box's
 * action interfaces by forwarding to the SystemWindow, the translator component, the settings and
 * the desktop services. The constructor creates the TrayIcon, wired to this object as its actions,
 * and the VersionCheck. It also mirrors the component's progress text on the status line during a
 * download. Autostart and the SRT association go through the System desktop-integration functions
 * and report failures in a message box. The about box is built once and reused while it stays
 * open; help pages are translated unless the interface language is English.
 */
#include "system/systemcontroller.h"

#include "engine/interaction.h"
#include "engine/zelmartranslator.h"
#include "services/desktop.h"
#include "services/desktoppages.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "settings/ini.h"
#include "system/desktopintegration.h"
#include "system/sysinfo.h"
#include "translation/languagetable.h"

#include <QApplication>
#include <QStandardPaths>
#include <QUrl>

namespace Dravik::Gui {

SystemController::SystemController(const SystemServices &services, SystemWindow &window, QObject *parent)
    : QObject(parent)
    , m_component(services.component)
    , m_run(services.run)
    , m_settings(services.settings)
    , m_languages(services.languages)
    , m_texts(services.texts)
    , m_desktop(services.desktop)
    , m_window(window)
    , m_appVersion(services.appVersion)
    , m_programPath(services.programPath)
    , m_owner(services.window)
{
    // The cast picks the TrayIcon::Actions base, the interface the icon calls back. The icon is
    // owned here and is destroyed with the controller.
    m_tray = std::make_unique<TrayIcon>(static_cast<TrayIcon::Actions &>(*this));
    // A null menu keeps the icon's own menu, because useMenu ignores it.
    m_tray->useMenu(services.trayMenu);

    // GenericDataLocation is usually ~/.local/share on Linux, so the version file goes under
    // ~/.local/share/dravik.
    const QString dataFolder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/dravik");
    m_version = std::make_unique<VersionCheck>(VersionCheck::Services { m_component, m_run, m_settings,
                                                   m_texts, m_desktop, m_appVersion, dataFolder },
        m_window);
    // Progress text reaches the status line only in download mode, which VersionCheck turns on for
    // an installer download.
    connect(&m_component, &Zelmar::ZelmarTranslator::Progress, this, [this](int, const QString &text) {
        if (m_component.DownloadMode())
            m_window.setStatusLine(text);
    });
}

SystemController::~SystemController()
{
    // m_about is a QPointer. If the box has already closed and deleted itself, data() is null and
    // this delete does nothing.
    delete m_about.data();
}

QString SystemController::settingsFile() const
{
    return m_settings.file();
}

bool SystemController::clipboardHasText() const
{
    return m_run.app().clipboardHasText;
}

void SystemController::showWindow()
{
    m_window.showWindow();
}

void SystemController::exitProgram()
{
    m_window.endProgram();
}

void SystemController::showAboutBox()
{
    showAbout();
}

void SystemController::translateClipboard()
{
    m_window.translateClipboard();
}

QString SystemController::tipText() const
{
    // While a job runs, the tip shows both status lines. Otherwise it shows the notice given to
    // trayAdd, or the program title when there is none.
    if (m_run.busy())
        return m_window.statusLine() + QStringLiteral("\n") + m_window.secondStatusLine();
    return m_trayNotice.isEmpty() ? m_texts.title() : m_trayNotice;
}

int SystemController::ask(const QString &prompt, int style)
{
    return m_component.UniMsgBox(prompt, style);
}

bool SystemController::openUrl(const QUrl &url)
{
    return m_desktop.open(url);
}

QString SystemController::interfaceLanguageName() const
{
    // interfaceLanguage is a position in the language table. A value outside 0..positionCount-1,
    // such as -1, falls back to English.
    const int p = m_settings.state().interfaceLanguage;
    return p >= 0 && p < m_languages.positionCount() ? m_languages.atPosition(p).englishName
                                                     : QStringLiteral("English");
}

QString SystemController::interfaceLanguageCode() const
{
    const int p = m_settings.state().interfaceLanguage;
    // The same range check as above, with "en" as the fallback.
    return p >= 0 && p < m_languages.positionCount() ? m_languages.atPosition(p).code : QStringLiteral("en");
}

void SystemController::donate()
{
    m_component.ShowDonate(m_owner);
    // "-1" is written under a key equal to the version string. donationAsked is then true until
    // the version string changes, because a new key starts empty.
    m_settings.write(m_appVersion, QStringLiteral("-1"));
}

bool SystemController::donationAsked() const
{
    return !m_settings.read(m_appVersion).isEmpty();
}

void SystemController::editLanguageFile()
{
    m_window.editLanguageFile();
}

void SystemController::trayAdd(const QString &notice)
{
    m_trayNotice = notice;
    // The notice is stored before add, because add takes its tip from tipText when no tip is
    // passed.
    m_tray->add(m_window.windowIcon());
    // The balloon shows for 5000 ms, and only where the platform supports tray messages.
    if (!notice.isEmpty() && QSystemTrayIcon::supportsMessages())
        m_tray->systemIcon()->showMessage(m_texts.title(), notice, QSystemTrayIcon::Information, 5000);
}

void SystemController::trayRemove()
{
    m_trayNotice.clear();
    m_tray->remove();
}

void SystemController::setAutostart(bool on)
{
    const Status done = System::setAutostart(!on, m_programPath, System::desktopFolders());
    // A failure appears as an exclamation box through ask, which the component draws.
    if (!done)
        ask(done.errorMessage(), Zelmar::MsgBox::Exclamation);
}

void SystemController::setSrtAssociation(bool on)
{
    const System::DesktopFolders folders = System::desktopFolders();
    // Another program's association is replaced only when the user says so
    // (No is the default); turning the option off gives it back.
    const QString owner = on ? System::assocOwner(QStringLiteral("srt"), folders) : QString();
    // Nothing is asked when no program owns SRT, or when this program's entry already does.
    if (!owner.isEmpty() && owner != QLatin1String(System::kDesktopEntryId)) {
        QString name = owner;
        // Strips the 8-character ".desktop" suffix for display, so "org.example.Player.desktop"
        // becomes "org.example.Player".
        name.chop(name.endsWith(QLatin1String(".desktop")) ? 8 : 0);
        const QString question = QStringLiteral("SRT files are opened by %1 now. Let %2 open them instead? "
                                                "Turning the option off gives them back to %1.")
                                     .arg(name, m_texts.title());
        // DefaultButton2 makes No the default. Any answer but Yes leaves the association
        // unchanged.
        if (ask(question, Zelmar::MsgBox::YesNo | Zelmar::MsgBox::Question | Zelmar::MsgBox::DefaultButton2)
            != Zelmar::MsgBox::IdYes)
            return;
    }
    // Turning the option off only removes the entry. A failure of either call is shown in a Stop
    // box.
    const Status done = on ? System::assocRegister(QStringLiteral("srt"), m_programPath,
                            QStringLiteral("Translator of subtitles and texts"), folders)
                           : System::assocRemove(QStringLiteral("srt"), folders);
    if (!done)
        ask(done.errorMessage(), Zelmar::MsgBox::Stop);
}

bool SystemController::ownsSrtFiles() const
{
    // The user's own choice, which the option writes and removes.
    return System::userAssocOwner(QStringLiteral("srt"), System::desktopFolders())
        == QLatin1String(System::kDesktopEntryId);
}

void SystemController::checkVersion(bool loud)
{
    m_version->checkVersion(loud);
}

System::MailContext SystemController::mailContext() const
{
    return { QString::fromLatin1(kMakerName), m_texts.title(), m_appVersion, interfaceLanguageName() };
}

AboutBox *SystemController::showAbout()
{
    // Only one about box exists at a time. While it is open it is shown and raised again instead
    // of being built anew.
    if (m_about) {
        m_about->show();
        m_about->raise();
        return m_about;
    }
    AboutBox::Content content;
    content.title = m_texts.title();
    content.version = m_appVersion;
    content.description = QStringLiteral("Translator of subtitles, texts and the clipboard");
    content.legalNotice = QStringLiteral("Free software without any warranty.");
    content.homePage = homePageAddress(settingsFile());
    content.makerMail = QString::fromLatin1(kMakerMail);
    // A missing or non-numeric counter reads as 0 through toLongLong.
    content.translatedFiles = m_settings.read(QStringLiteral("nTranslated")).toLongLong();
    content.translatedBytes = m_settings.read(QStringLiteral("bTranslated")).toLongLong();
    const QStringList language = m_window.languageFileInfo();
    // languageFileInfo lists path, author, mail and comment. value() gives empty strings when the
    // list is empty.
    content.languageAuthor = language.value(1);
    content.authorMail = language.value(2);
    content.languageComment = language.value(3);
    content.authorLabel = m_texts.message(Message::LanguageFileBy);
    // The offer to improve a machine translation belongs to translated
    // interfaces; the English texts are the reference, not a translation.
    if (interfaceLanguageCode() != QLatin1String("en"))
        content.editLabel = m_texts.message(Message::OfferToImproveFile);
    content.donationQuestion = m_texts.message(Message::Slogan);
    content.picture = m_window.windowIcon().pixmap(48, 48);

    m_about = new AboutBox(std::move(content), static_cast<AboutBox::Actions &>(*this), m_owner);
    // The box deletes itself when closed. m_about then reads null, and the next showAbout builds a
    // new box.
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    const bool onTop = m_settings.option(Settings::ShowOnTop);
    // With Always on top, the stay-on-top flag is set before show(). Without it, open() is used
    // instead.
    if (onTop) {
        m_about->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_about->show();
    } else {
        m_about->open();
    }
    return m_about;
}

void SystemController::contact(const QString &target, const QString &body, const QString &attachment)
{
    // The address is parsed as already encoded, so the escapes that contactAddress built are kept
    // as they are.
    const QString address = System::contactAddress(target, mailContext(), body, attachment);
    openUrl(QUrl::fromEncoded(address.toUtf8()));
}

void SystemController::contactAuthor()
{
    const QStringList language = m_window.languageFileInfo();
    // The author's mail (item 2) is the target, and the author's name (item 1) is passed last.
    openUrl(QUrl::fromEncoded(
        System::contactAddress(language.value(2), mailContext(), {}, {}, language.value(1)).toUtf8()));
}

void SystemController::startSysInfo()
{
    const Status started = System::startSysInfo();
    if (!started)
        ask(started.errorMessage(), Zelmar::MsgBox::Stop | Zelmar::MsgBox::SystemModal);
}

void SystemController::openHelpPage(const QString &address)
{
    const QString code = interfaceLanguageCode();
    // With an English interface, or no language code, the page opens directly without translation.
    if (code.isEmpty() || code == QLatin1String("en")) {
        openUrl(QUrl(address));
        return;
    }
    // The component opens the translated page through this controller's openUrl, and so through
    // the desktop service.
    m_component.setUrlOpener([this](const QUrl &url) { return openUrl(url); });
    // The wait cursor covers the blocking fetch and is restored before any error is reported.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<QString> opened = m_component.OpenTranslatedPage(address, code);
    QApplication::restoreOverrideCursor();
    // A failure is reported only on the status line; no message box appears.
    if (!opened)
        m_window.setStatusLine(QStringLiteral("The page opens untranslated: ") + opened.errorMessage());
}

} // namespace Dravik::Gui
