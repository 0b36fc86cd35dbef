#include "engine/filedownload.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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

namespace {

// The address's last part as a file name that means what it shows: control
// characters (a NUL would end the name early) become "_", dots and spaces
// at either end go (no hidden file, no "." or ".."), and it stays short
// enough for a number and the file system's limit.
QString downloadName(const QUrl &url)
{
    QString name = url.path(QUrl::FullyDecoded);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    for (QChar &c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'\\')
            c = u'_';
    }
    const auto trimmed = [](QChar c) { return c == u'.' || c.isSpace(); };
    while (!name.isEmpty() && trimmed(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && trimmed(name.back()))
        name.chop(1);
    while (QFile::encodeName(name).size() > 200) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name.isEmpty() ? QStringLiteral("download") : name;
}

} // namespace

QString FileDownload::targetPath(const QString &folder, const QUrl &url)
{
    const QString name = downloadName(url);
    const QDir dir(folder);
    QString path = dir.filePath(name);
    // A number goes before the first dot: setup(1).tar.gz.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString suffix = dot < 0 ? QString() : name.mid(dot);
    for (int n = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(QStringLiteral("%1(%2)%3").arg(base).arg(n).arg(suffix));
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
    m_writeError.clear();
    m_sha256.clear();
    m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    m_arrived = 0;
    m_announced = -1;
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
            [this](qint64 received, qint64 total) {
                // The network library's own counts: with a compressed
                // transfer both count what came over the wire.
                m_arrived = received;
                if (total >= 0)
                    m_announced = total;
                emit progress(received, total);
            },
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
        store(m_reply->readAll());
}

void FileDownload::store(const QByteArray &data)
{
    if (data.isEmpty() || !m_writeError.isEmpty())
        return;
    if (m_file->write(data) != data.size()) {
        // A full disk: the rest would be lost as well.
        m_writeError = m_file->errorString();
        if (m_reply)
            m_reply->abort();
        return;
    }
    m_hash->addData(data);
}

void FileDownload::onFinished()
{
    if (!m_reply)
        return;
    // Kept until the next download: this runs inside the transfer's own signal.
    m_finished = std::move(m_reply);
    HttpTransfer *reply = m_finished.get();
    if (m_file && reply->bytesAvailable() > 0)
        store(reply->readAll());
    const int status = reply->status();
    const QString address = reply->url().adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString();
    QString result;
    if (!m_writeError.isEmpty()) {
        m_error = QStringLiteral("The download could not be written to %1: %2.").arg(m_path, m_writeError);
    } else if (m_aborted) {
        m_error = QStringLiteral("The download was aborted.");
    } else if (m_announced >= 0 && m_arrived < m_announced) {
        m_error = QStringLiteral("The download from %1 ended after %2 of %3 bytes.")
                      .arg(address)
                      .arg(m_arrived)
                      .arg(m_announced);
    } else if (status >= 400) {
        m_error = QStringLiteral("The server answered %1 for %2.").arg(status).arg(address);
    } else if (reply->failed()) {
        m_error = QStringLiteral("The download from %1 failed: %2.").arg(address, reply->errorString());
    } else if (!m_file || !m_file->commit()) {
        m_error = m_file ? QStringLiteral("The download could not be written to %1: %2.")
                               .arg(m_path, m_file->errorString())
                         : QStringLiteral("No file to write to.");
    } else {
        m_sha256 = m_hash->result();
        result = m_path;
    }
    delete m_file;
    m_file = nullptr;
    emit finished(result);
}

} // namespace Dravik::Zelmar
