#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Dravik::Test {

// Xvfb on the first display number whose lock file and socket are free,
// stopped by its process id when the test ends. The server writes nowhere the
// test runner reads and ends with the test process, so a test that aborts
// leaves neither a server behind nor a runner waiting on the server's output.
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
            m_pid = spawn(argv);
            if (m_pid <= 0)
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
    static pid_t spawn(const char *const argv[])
    {
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(argv[0], const_cast<char *const *>(argv));
        _exit(127);
    }

    pid_t m_pid = 0;
    QString m_display;
};

} // namespace Dravik::Test
