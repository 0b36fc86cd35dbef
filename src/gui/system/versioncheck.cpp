#include "system/versioncheck.h"

#include "engine/engines/httpexchange.h"
#include "engine/interaction.h"
#include "engine/zelmartranslator.h"
#include "services/desktop.h"
#include "services/desktoppages.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>

namespace Dravik::Gui {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

VersionCheck::VersionCheck(const Services &services, Window &window, QObject *parent)
    : QObject(parent)
    , m_component(services.component)
    , m_run(services.run)
    , m_settings(services.settings)
    , m_texts(services.texts)
    , m_desktop(services.desktop)
    , m_window(window)
    , m_appVersion(services.appVersion)
    , m_dataFolder(services.dataFolder)
{
    connect(
        &m_component, &Zelmar::ZelmarTranslator::DownloadComplete, this, &VersionCheck::onDownloadComplete);
}

Status VersionCheck::fetchVersionFile()
{
    const QUrl address(homePageAddress(m_settings.file()) + QStringLiteral("ver3.txt"));
    Zelmar::HttpClient network;
    // The file is small; a longer answer is ended as it arrives.
    const Result<Zelmar::HttpAnswer> answer = Zelmar::exchangeHttp(
        network, address, QByteArray(), QByteArray(), m_timeoutMs, {}, System::kMaxVersionFileBytes);
    // No network, no file or an error page: the previous results stay.
    if (!answer)
        return answer.error();
    const QString shown = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString();
    if (answer->status != 200)
        return makeError(
            Error::Server, QStringLiteral("the server answered %1 for %2").arg(answer->status).arg(shown));
    QDir().mkpath(m_dataFolder);
    const QString local = QDir(m_dataFolder).filePath(QStringLiteral("ver3.txt"));
    {
        QSaveFile file(local);
        if (!file.open(QIODevice::WriteOnly))
            return makeError(Error::Unwritable, local + QStringLiteral(": ") + file.errorString());
        file.write(answer->body);
        if (!file.commit())
            return makeError(Error::Unwritable, local + QStringLiteral(": ") + file.errorString());
    }
    m_file = System::readVersionFile(local);
    m_information = System::versionInformation(m_file, m_texts.message(Message::ReleasedOn), QLocale());
    QFile::remove(local);
    if (m_file.version.isEmpty())
        return makeError(Error::Damaged, QStringLiteral("%1 names no version").arg(shown));
    return Done {};
}

void VersionCheck::openDownloadPage()
{
    // The address comes from the server: only a web page goes to the
    // desktop, never a local file, a program or anything xdg-open would take
    // for an option.
    const QUrl page(m_file.downloadLink, QUrl::StrictMode);
    if (page.isValid() && !page.host().isEmpty()
        && (page.scheme() == QLatin1String("http") || page.scheme() == QLatin1String("https"))) {
        m_desktop.open(page);
        return;
    }
    m_component.UniMsgBox(m_texts.message(Message::ErrorOccurred)
            + QStringLiteral(": the download page named by the version file is no web address and is not "
                             "opened: ")
            + m_file.downloadLink.left(200),
        Zelmar::MsgBox::Exclamation);
}

void VersionCheck::checkVersion(bool loud)
{
    // The fetch lets events run: a second check meanwhile is refused.
    if (m_checking)
        return;
    m_checking = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool errorFlag = false;
    QString rememberedError;
    if (m_run.app().jobError == m_texts.message(Message::ServiceUnreachable)) {
        rememberedError = m_run.app().jobError;
        errorFlag = true;
    }
    QString statusToRestore = m_window.statusLine();
    m_window.setStatusLine(m_texts.message(Message::PleaseWait) + QStringLiteral("... ")
        + m_texts.message(Message::CheckingVersion));

    m_file = {};
    m_information.clear();
    const Status fetched = fetchVersionFile();

    if (!rememberedError.isEmpty()) {
        statusToRestore = rememberedError;
        m_run.app().jobError = rememberedError;
    }
    QApplication::restoreOverrideCursor();
    m_window.setStatusLine(statusToRestore);

    QString information = m_information;
    if (!information.isEmpty())
        information = kCrLf + kCrLf + information;

    if (!fetched) {
        // A check that could not be made never says the program is current.
        if (loud)
            m_component.UniMsgBox(System::versionCheckFailedMessage(
                                      m_texts.byNumber(), m_texts.title(), fetched.errorMessage()),
                Zelmar::MsgBox::Exclamation);
    } else if (System::versionDiffers(m_file.version, m_appVersion)) {
        const QString question = System::versionQuestion(
            m_texts.byNumber(), m_appVersion, m_file.version, m_texts.title(), information);
        const int answer
            = m_component.UniMsgBox(question, Zelmar::MsgBox::YesNoCancel | Zelmar::MsgBox::Question);
        if (answer == Zelmar::MsgBox::IdYes && !m_file.downloadLinkAuto.isEmpty()) {
            m_component.AbortAll();
            m_component.SetDownloadMode(true);
            m_expectedSha256 = m_file.downloadSha256;
            m_downloading = true;
            const Status started = m_component.DownloadFile(m_file.downloadLinkAuto, QString());
            if (!started) {
                m_downloading = false;
                m_component.SetDownloadMode(false);
                m_window.setStatusLine(started.errorMessage());
                openDownloadPage();
            }
        } else if (answer == Zelmar::MsgBox::IdYes || answer == Zelmar::MsgBox::IdNo) {
            openDownloadPage();
        }
    } else {
        const QString message = System::versionCurrentMessage(
            m_texts.byNumber(), errorFlag, m_file.version, m_texts.title(), information);
        if (loud)
            m_component.UniMsgBox(message, Zelmar::MsgBox::Information);
    }
    m_information.clear();
    m_checking = false;
}

void VersionCheck::onDownloadComplete(const QString &path)
{
    if (!m_downloading)
        return;
    m_downloading = false;
    m_window.setStatusLine(QString());
    if (m_component.DownloadAborted() || path.isEmpty()) {
        // Stopped on purpose: nothing more. Failed (no connection, cut
        // short, a full disk): the user is told why, and the download page
        // opens so the installer can be fetched another way.
        const QString failure = m_component.DownloadFailure();
        m_component.SetDownloadMode(false);
        if (!failure.isEmpty()) {
            m_component.UniMsgBox(m_texts.message(Message::ErrorOccurred) + QStringLiteral(": ") + failure
                    + QStringLiteral(" No part of it was kept; the download page opens instead."),
                Zelmar::MsgBox::Exclamation);
            openDownloadPage();
        }
        emit downloadHandled(path, false);
        return;
    }
    m_component.AbortAll();
    m_component.SetDownloadMode(false);

    // The sum was taken while the file arrived: it is not read back.
    if (!System::sha256DigestMatches(m_component.DownloadSha256(), m_expectedSha256)) {
        // An installer that cannot be checked is never offered: it goes, and
        // the download page opens so the user can fetch it knowingly.
        QFile::remove(path);
        m_window.setStatusLine(QStringLiteral("The download did not match its published checksum; "
                                              "the download page opens instead."));
        openDownloadPage();
        emit downloadHandled(path, false);
        return;
    }
    m_desktop.openFile(path);
    emit downloadHandled(path, true);
    m_window.endProgram();
}

} // namespace Dravik::Gui
