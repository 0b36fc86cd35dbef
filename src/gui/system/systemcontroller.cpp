#include "system/systemcontroller.h"

#include "engine/interaction.h"
#include "engine/zelmartranslator.h"
#include "services/desktoppages.h"
#include "settings/ini.h"
#include "system/desktopintegration.h"
#include "system/sysinfo.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

namespace Dravik::Gui {

SystemController::SystemController(Host host, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
{
    if (!m_host.openUrl)
        m_host.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    TrayIcon::Host tray;
    tray.show = [this] {
        if (m_host.showWindow)
            m_host.showWindow();
    };
    tray.exit = [this] {
        if (m_host.closeWindow)
            m_host.closeWindow();
    };
    tray.about = [this] { showAbout(); };
    tray.translateClipboard = [this] {
        if (m_host.translateClipboard)
            m_host.translateClipboard();
    };
    tray.clipboardHasText = [this] { return m_host.clipboardHasText && m_host.clipboardHasText(); };
    tray.tipText = [this] {
        if (m_host.translationRunning && m_host.translationRunning())
            return m_host.statusLine() + QStringLiteral("\n")
                + (m_host.secondStatusLine ? m_host.secondStatusLine() : QString());
        if (!m_trayNotice.isEmpty())
            return m_trayNotice;
        return m_host.trayNotice ? m_host.trayNotice() : QString();
    };
    m_tray = std::make_unique<TrayIcon>(std::move(tray));
    m_tray->useMenu(m_host.trayMenu);

    VersionCheck::Host version;
    version.appTitle = m_host.appTitle;
    version.appVersion = m_host.appVersion;
    version.homePage = [this] { return homePageAddress(settingsFile()); };
    version.dataFolder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/dravik");
    version.messageText = m_host.messageText;
    version.msgBox = m_host.msgBox;
    version.statusLine = m_host.statusLine;
    version.setStatusLine = m_host.setStatusLine;
    version.shareText = m_host.shareText;
    version.setShareText = m_host.setShareText;
    version.busyCursor = m_host.busyCursor ? m_host.busyCursor : std::function<void(bool)>([](bool) {});
    version.openUrl = m_host.openUrl;
    version.endProgram = m_host.closeWindow;
    m_version = std::make_unique<VersionCheck>(std::move(version), m_host.component);
    if (m_host.component) {
        connect(
            m_host.component, &Zelmar::ZelmarTranslator::Progress, this, [this](int, const QString &text) {
                if (m_host.component->DownloadMode())
                    m_host.setStatusLine(text);
            });
    }
}

SystemController::~SystemController()
{
    delete m_about.data();
}

void SystemController::setLanguageFileAccess(std::function<QStringList()> info, std::function<void()> edit)
{
    m_host.languageFileInfo = std::move(info);
    m_host.editLanguageFile = std::move(edit);
}

void SystemController::trayAdd(const QString &notice)
{
    m_trayNotice = notice;
    m_tray->add(m_host.windowIcon ? m_host.windowIcon() : QIcon());
    if (!notice.isEmpty() && QSystemTrayIcon::supportsMessages())
        m_tray->systemIcon()->showMessage(m_host.appTitle, notice, QSystemTrayIcon::Information, 5000);
}

void SystemController::trayRemove()
{
    m_trayNotice.clear();
    m_tray->remove();
}

void SystemController::setAutostart(bool on)
{
    const Status done = System::setAutostart(!on, m_host.programPath, System::desktopFolders());
    if (!done)
        m_host.msgBox(done.errorMessage(), Zelmar::MsgBox::Exclamation);
}

void SystemController::setSrtAssociation(bool on)
{
    const System::DesktopFolders folders = System::desktopFolders();
    // Another program's association is replaced only when the user says so
    // (No is the default); turning the option off gives it back.
    const QString owner = on ? System::assocOwner(QStringLiteral("srt"), folders) : QString();
    if (!owner.isEmpty() && owner != QLatin1String(System::kDesktopEntryId)) {
        QString name = owner;
        name.chop(name.endsWith(QLatin1String(".desktop")) ? 8 : 0);
        const QString question = QStringLiteral("SRT files are opened by %1 now. Let %2 open them instead? "
                                                "Turning the option off gives them back to %1.")
                                     .arg(name, m_host.appTitle);
        if (m_host.msgBox(
                question, Zelmar::MsgBox::YesNo | Zelmar::MsgBox::Question | Zelmar::MsgBox::DefaultButton2)
            != Zelmar::MsgBox::IdYes)
            return;
    }
    const Status done = on ? System::assocRegister(QStringLiteral("srt"), m_host.programPath,
                            QStringLiteral("Translator of subtitles and texts"), folders)
                           : System::assocRemove(QStringLiteral("srt"), folders);
    if (!done)
        m_host.msgBox(done.errorMessage(), Zelmar::MsgBox::Stop);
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
    return { QString::fromLatin1(kMakerName), m_host.appTitle, m_host.appVersion,
        m_host.interfaceLanguageName ? m_host.interfaceLanguageName() : QStringLiteral("English") };
}

AboutBox *SystemController::showAbout()
{
    if (m_about) {
        m_about->show();
        m_about->raise();
        return m_about;
    }
    AboutBox::Content content;
    content.title = m_host.appTitle;
    content.version = m_host.appVersion;
    content.description = QStringLiteral("Translator of subtitles, texts and the clipboard");
    content.legalNotice = QStringLiteral("Free software without any warranty.");
    content.homePage = homePageAddress(settingsFile());
    content.makerMail = QString::fromLatin1(kMakerMail);
    content.translatedFiles
        = Settings::iniRead(settingsFile(), QStringLiteral("Settings"), QStringLiteral("nTranslated"))
              .toLongLong();
    content.translatedBytes
        = Settings::iniRead(settingsFile(), QStringLiteral("Settings"), QStringLiteral("bTranslated"))
              .toLongLong();
    const QStringList language = m_host.languageFileInfo ? m_host.languageFileInfo() : QStringList();
    content.languageAuthor = language.value(1);
    content.authorMail = language.value(2);
    content.languageComment = language.value(3);
    content.authorLabel = m_host.messageText(16);
    // The offer to improve a machine translation belongs to translated
    // interfaces; the English texts are the reference, not a translation.
    const bool english
        = !m_host.interfaceLanguageCode || m_host.interfaceLanguageCode() == QLatin1String("en");
    if (!english)
        content.editLabel = m_host.messageText(17);
    content.donationQuestion = m_host.messageText(22);
    if (m_host.windowIcon)
        content.picture = m_host.windowIcon().pixmap(48, 48);

    AboutBox::Host host;
    host.contact = [this](const QString &target) { contact(target); };
    host.contactAuthor = [this, language] {
        m_host.openUrl(QUrl::fromEncoded(
            System::contactAddress(language.value(2), mailContext(), {}, {}, language.value(1)).toUtf8()));
    };
    host.editLanguageFile = m_host.editLanguageFile;
    host.donate = m_host.donate;
    host.sysInfo = [this] { startSysInfo(); };
    host.donationAsked = [this] {
        return !Settings::iniRead(settingsFile(), QStringLiteral("Settings"), m_host.appVersion).isEmpty();
    };
    host.msgBox = m_host.msgBox;
    m_about = new AboutBox(std::move(content), std::move(host), m_host.window);
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    const bool onTop = m_host.aboutOnTop && m_host.aboutOnTop();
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
    const QString address = System::contactAddress(target, mailContext(), body, attachment);
    m_host.openUrl(QUrl::fromEncoded(address.toUtf8()));
}

void SystemController::startSysInfo()
{
    const Status started = System::startSysInfo();
    if (!started)
        m_host.msgBox(started.errorMessage(), Zelmar::MsgBox::Stop | Zelmar::MsgBox::SystemModal);
}

void SystemController::openHelpPage(const QString &address)
{
    const QString code = m_host.interfaceLanguageCode ? m_host.interfaceLanguageCode() : QString();
    if (!m_host.component || code.isEmpty() || code == QLatin1String("en")) {
        m_host.openUrl(QUrl(address));
        return;
    }
    m_host.component->setUrlOpener(m_host.openUrl);
    if (m_host.busyCursor)
        m_host.busyCursor(true);
    const Result<QString> opened = m_host.component->OpenTranslatedPage(address, code);
    if (m_host.busyCursor)
        m_host.busyCursor(false);
    if (!opened)
        m_host.setStatusLine(QStringLiteral("The page opens untranslated: ") + opened.errorMessage());
}

} // namespace Dravik::Gui
