#include "system/versioncheck.h"

#include "engine/engines/httpexchange.h"
#include "engine/interaction.h"
#include "engine/zelmartranslator.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>

namespace Dravik::Gui {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

VersionCheck::VersionCheck(Host host, Zelmar::ZelmarTranslator *component, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_component(component)
{
    if (m_component)
        connect(m_component, &Zelmar::ZelmarTranslator::DownloadComplete, this,
            &VersionCheck::onDownloadComplete);
}

void VersionCheck::fetchVersionFile()
{
    const QUrl address(m_host.homePage() + QStringLiteral("ver3.txt"));
    Zelmar::HttpClient network;
    const Result<Zelmar::HttpAnswer> answer
        = Zelmar::exchangeHttp(network, address, QByteArray(), QByteArray(), m_timeoutMs, {});
    // No network, no file or an error page: the previous results stay.
    if (!answer || answer->status != 200)
        return;
    QDir().mkpath(m_host.dataFolder);
    const QString local = QDir(m_host.dataFolder).filePath(QStringLiteral("ver3.txt"));
    {
        QSaveFile file(local);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(answer->body);
        if (!file.commit())
            return;
    }
    m_file = System::readVersionFile(local);
    m_information = System::versionInformation(m_file, m_host.messageText(80), QLocale());
    QFile::remove(local);
}

void VersionCheck::checkVersion(bool loud)
{
    // The fetch lets events run: a second check meanwhile is refused.
    if (m_checking)
        return;
    m_checking = true;
    m_host.busyCursor(true);
    bool errorFlag = false;
    QString rememberedError;
    if (m_host.shareText() == m_host.messageText(10)) {
        rememberedError = m_host.shareText();
        errorFlag = true;
    }
    QString statusToRestore = m_host.statusLine();
    m_host.setStatusLine(m_host.messageText(11) + QStringLiteral("... ") + m_host.messageText(15));

    m_file = {};
    m_information.clear();
    fetchVersionFile();

    if (!rememberedError.isEmpty()) {
        statusToRestore = rememberedError;
        m_host.setShareText(rememberedError);
    }
    m_host.busyCursor(false);
    m_host.setStatusLine(statusToRestore);

    QString information = m_information;
    if (!information.isEmpty())
        information = kCrLf + kCrLf + information;

    if (System::versionDiffers(m_file.version, m_host.appVersion)) {
        const QString question = System::versionQuestion(
            m_host.messageText, m_host.appVersion, m_file.version, m_host.appTitle, information);
        const int answer = m_host.msgBox(question, Zelmar::MsgBox::YesNoCancel | Zelmar::MsgBox::Question);
        if (answer == Zelmar::MsgBox::IdYes && m_component && !m_file.downloadLinkAuto.isEmpty()) {
            m_component->AbortAll();
            m_component->SetDownloadMode(true);
            m_expectedSha256 = m_file.downloadSha256;
            m_downloading = true;
            const Status started = m_component->DownloadFile(m_file.downloadLinkAuto, QString());
            if (!started) {
                m_downloading = false;
                m_component->SetDownloadMode(false);
                m_host.setStatusLine(started.errorMessage());
                m_host.openUrl(QUrl(m_file.downloadLink));
            }
        } else if (answer == Zelmar::MsgBox::IdYes || answer == Zelmar::MsgBox::IdNo) {
            m_host.openUrl(QUrl(m_file.downloadLink));
        }
    } else {
        const QString message = System::versionCurrentMessage(
            m_host.messageText, errorFlag, m_file.version, m_host.appTitle, information);
        if (loud)
            m_host.msgBox(message, Zelmar::MsgBox::Information);
    }
    m_information.clear();
    m_checking = false;
}

void VersionCheck::onDownloadComplete(const QString &path)
{
    if (!m_downloading)
        return;
    m_downloading = false;
    m_host.setStatusLine(QString());
    if (!m_component || m_component->DownloadAborted() || path.isEmpty()) {
        if (m_component)
            m_component->SetDownloadMode(false);
        emit downloadHandled(path, false);
        return;
    }
    m_component->AbortAll();
    m_component->SetDownloadMode(false);

    QFile file(path);
    const bool matches
        = file.open(QIODevice::ReadOnly) && System::sha256Matches(file.readAll(), m_expectedSha256);
    file.close();
    if (!matches) {
        // An installer that cannot be checked is never offered: it goes, and
        // the download page opens so the user can fetch it knowingly.
        QFile::remove(path);
        m_host.setStatusLine(QStringLiteral("The download did not match its published checksum; "
                                            "the download page opens instead."));
        m_host.openUrl(QUrl(m_file.downloadLink));
        emit downloadHandled(path, false);
        return;
    }
    m_host.openUrl(QUrl::fromLocalFile(path));
    emit downloadHandled(path, true);
    if (m_host.endProgram)
        m_host.endProgram();
}

} // namespace Dravik::Gui
