#include "engine/filedownload.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace Dravik::Zelmar {

FileDownload::FileDownload(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

FileDownload::~FileDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    delete m_file; // uncommitted: the partial data is dropped
}

QString FileDownload::targetPath(const QString &folder, const QUrl &url)
{
    QString name = QFileInfo(url.path()).fileName();
    if (name.isEmpty())
        name = QStringLiteral("download");
    const QDir dir(folder);
    QString path = dir.filePath(name);
    const QFileInfo info(name);
    const QString suffix
        = info.completeSuffix().isEmpty() ? QString() : QLatin1Char('.') + info.completeSuffix();
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1(%2)%3").arg(info.baseName()).arg(n).arg(suffix));
    return path;
}

Status FileDownload::start(const QUrl &url, const QString &path, int timeoutMs)
{
    if (m_reply)
        return makeError(Error::Busy, QStringLiteral("A download is already running."));
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return makeError(
            Error::InvalidArgument, QStringLiteral("Not a download address: %1").arg(url.toString()));
    m_aborted = false;
    m_error.clear();
    m_path = path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    delete m_file;
    m_file = new QSaveFile(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString why = m_file->errorString();
        delete m_file;
        m_file = nullptr;
        return makeError(Error::Unwritable, path + QStringLiteral(": ") + why);
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &FileDownload::progress);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownload::onFinished);
    return Done {};
}

void FileDownload::abort()
{
    m_aborted = true;
    if (m_reply)
        m_reply->abort(); // finished follows
}

void FileDownload::onReadyRead()
{
    if (m_file && m_reply)
        m_file->write(m_reply->readAll());
}

void FileDownload::onFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    if (m_file && reply->bytesAvailable() > 0)
        m_file->write(reply->readAll());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString result;
    if (m_aborted) {
        m_error = QStringLiteral("The download was aborted.");
    } else if (reply->error() != QNetworkReply::NoError) {
        m_error = reply->errorString();
    } else if (status >= 400) {
        m_error = QStringLiteral("The server answered %1 for %2").arg(status).arg(reply->url().toString());
    } else if (!m_file || !m_file->commit()) {
        m_error = m_file ? m_file->errorString() : QStringLiteral("No file to write to.");
    } else {
        result = m_path;
    }
    delete m_file;
    m_file = nullptr;
    emit finished(result);
}

} // namespace Dravik::Zelmar
