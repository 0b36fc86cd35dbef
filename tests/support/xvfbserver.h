#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Dravik::Test {

// Xvfb on the first display number whose lock file and socket are free,
// stopped by its process id when the test ends.
class XServer
{
public:
    bool start()
    {
        for (int n = 90 + int(getpid() % 300); n < 1000; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            const QByteArray display = ":" + QByteArray::number(n);
            const char *argv[]
                = { "Xvfb", display.constData(), "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr };
            if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
                return false;
            for (int i = 0; i < 200; ++i) {
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = 0; // another server took the number meanwhile
                    break;
                }
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    m_display = QString::fromLatin1(display);
                    return true;
                }
                usleep(50 * 1000);
            }
            stop();
        }
        return false;
    }
    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
    }
    ~XServer() { stop(); }
    QString display() const { return m_display; }

private:
    pid_t m_pid = 0;
    QString m_display;
};

} // namespace Dravik::Test
