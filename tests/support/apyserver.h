#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <csignal>

// A real Apertium APy server on a free 127.0.0.1 port, serving the installed
// pairs, stopped by its own process id when the fixture ends.
class ApyServer
{
public:
    ~ApyServer();
    // Starts the server and waits until it lists its pairs; an error text on failure.
    QString start();
    QString url() const;
    // The server's process id, for signals sent from another thread.
    qint64 pid() const { return m_process.processId(); }
    void stop();
    // Kills the server at once (SIGKILL), as a crash would.
    void kill();
    // Stops the server's processes (SIGSTOP), so it hangs with its port open; resume() lets it go on.
    void pause();
    void resume();

private:
    QProcess m_process;
    quint16 m_port = 0;
};

namespace EngineTestDetail {

inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline bool answersListPairs(const QString &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url + QStringLiteral("/listPairs"))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError
        && reply->readAll().contains("responseData");
    reply->abort();
    delete reply;
    return ok;
}

} // namespace EngineTestDetail

inline ApyServer::~ApyServer()
{
    stop();
}

inline QString ApyServer::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("apertium-apy"));
    if (program.isEmpty())
        return QStringLiteral("apertium-apy is not installed");
    m_port = EngineTestDetail::freePort();
    m_process.setProgram(program);
    m_process.setArguments({ QStringLiteral("--port"), QString::number(m_port), QStringLiteral("-j1"),
        QStringLiteral("/usr/share/apertium/modes") });
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("apertium-apy did not start: %1").arg(m_process.errorString());
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        if (m_process.state() != QProcess::Running)
            return QStringLiteral("apertium-apy ended: %1")
                .arg(QString::fromUtf8(m_process.readAll().right(500)));
        if (EngineTestDetail::answersListPairs(url()))
            return {};
        QEventLoop pause;
        QTimer::singleShot(250, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return QStringLiteral("apertium-apy did not answer on port %1").arg(m_port);
}

inline QString ApyServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

inline void ApyServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process.processId()), SIGKILL);
    m_process.waitForFinished(5000);
}

inline void ApyServer::pause()
{
    if (m_process.state() == QProcess::Running)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

inline void ApyServer::resume()
{
    if (m_process.state() == QProcess::Running)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

inline void ApyServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A paused server takes no SIGTERM until it runs again.
    ::kill(pid_t(m_process.processId()), SIGCONT);
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(5000)) {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(2000);
    }
}
