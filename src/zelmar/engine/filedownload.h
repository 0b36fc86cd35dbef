#pragma once

#include "util/result.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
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
    bool running() const { return m_reply; }
    bool aborted() const { return m_aborted; }
    // Why the last download failed; "" after a complete one.
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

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

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QSaveFile *m_file = nullptr;
    QString m_path;
    QString m_error;
    bool m_aborted = false;
};

} // namespace Dravik::Zelmar
