#include "engine/filedownload.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace Dravik::Zelmar {

FileDownload::FileDownload(QObject *parent)
    : QObject(parent)
{
}

FileDownload::~FileDownload()
{
    m_reply.reset(); // aborts a running download without calling back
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
    HttpRequest request;
    request.url = url;
    request.transferTimeoutMs = timeoutMs;
    Result<std::unique_ptr<HttpTransfer>> started = m_network.start(request,
        { [this] { onReadyRead(); },
            [this](qint64 received, qint64 total) { emit progress(received, total); },
            [this] { onFinished(); } });
    if (!started) {
        delete m_file;
        m_file = nullptr;
        return started.error();
    }
    m_reply = std::move(started).value();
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
    if (!m_reply)
        return;
    // Kept until the next download: this runs inside the transfer's own signal.
    m_finished = std::move(m_reply);
    HttpTransfer *reply = m_finished.get();
    if (m_file && reply->bytesAvailable() > 0)
        m_file->write(reply->readAll());
    const int status = reply->status();
    QString result;
    if (m_aborted) {
        m_error = QStringLiteral("The download was aborted.");
    } else if (reply->failed()) {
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
