#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace Dravik::Test {

// A real HTTP server on 127.0.0.1 serving the files of a folder (Python's
// http.server on a free port), stopped with the test.
class HttpServer
{
public:
    bool start(const QString &folder)
    {
        // Debian's interpreter: a user-level shim on PATH may not be a working one.
        m_process.setProgram(QFile::exists(QStringLiteral("/usr/bin/python3"))
                ? QStringLiteral("/usr/bin/python3")
                : QStringLiteral("python3"));
        m_process.setArguments({ QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
            QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder,
            QStringLiteral("0") });
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        static const QRegularExpression port(QStringLiteral("port (\\d+)"));
        QByteArray output;
        while (m_process.waitForReadyRead(10000)) {
            output += m_process.readAll();
            const QRegularExpressionMatch m = port.match(QString::fromUtf8(output));
            if (m.hasMatch()) {
                m_port = m.captured(1).toInt();
                return true;
            }
        }
        return false;
    }
    ~HttpServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill(); // by its own process id
            m_process.waitForFinished(5000);
        }
    }
    // "http://127.0.0.1:PORT/"
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace Dravik::Test
