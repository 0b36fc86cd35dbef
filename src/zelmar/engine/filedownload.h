#pragma once

#include "engine/network/httpclient.h"
#include "util/result.h"

#include <QObject>

#include <QString>
#include <QUrl>
#include <memory>

class QCryptographicHash;
class QSaveFile;

namespace Dravik::Zelmar {

// One file fetched past any cache into a path, in the background: progress
// while it comes, finished when it is complete (the file then exists) or has
// failed or was aborted (nothing is left behind: the data goes to a
// temporary file that becomes the target only when the download is whole).
class FileDownload : public QObject
{
    Q_OBJECT

public:
    explicit FileDownload(QObject *parent = nullptr);
    ~FileDownload() override;

    // Starts the download; an error when it cannot start (bad address, no
    // writable target). A transfer that stalls for timeoutMs fails.
    Status start(const QUrl &url, const QString &path, int timeoutMs = 30000);
    void abort();
    bool running() const { return m_reply != nullptr; }
    bool aborted() const { return m_aborted; }
    // Why the last download failed; "" after a complete one. A download
    // that ends short of the length the server announced, or that cannot be
    // written whole (a full disk), has failed.
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }
    // The SHA-256 of the last complete download, taken while it arrived (so
    // the file is never read back into memory); empty otherwise.
    QByteArray sha256() const { return m_sha256; }

    // The file a download of url is kept as in folder: the address's file
    // name ("download" when it has none), numbered when that name is taken.
    static QString targetPath(const QString &folder, const QUrl &url);

signals:
    void progress(qint64 received, qint64 total);
    // The downloaded file's path, "" when the download failed or was aborted.
    void finished(const QString &path);

private:
    void onReadyRead();
    void onFinished();
    // Writes and hashes data; a write that fails ends the download.
    void store(const QByteArray &data);

    HttpClient m_network;
    std::unique_ptr<HttpTransfer> m_reply;
    std::unique_ptr<HttpTransfer> m_finished;
    QSaveFile *m_file = nullptr;
    QString m_path;
    QString m_error;
    QString m_writeError;
    QByteArray m_sha256;
    std::unique_ptr<QCryptographicHash> m_hash;
    qint64 m_arrived = 0;
    qint64 m_announced = -1;
    bool m_aborted = false;
};

} // namespace Dravik::Zelmar
