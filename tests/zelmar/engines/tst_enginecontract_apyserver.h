#pragma once

#include <QProcess>
#include <QString>

// A real Apertium APy server on a free 127.0.0.1 port, serving the installed
// pairs, stopped by its own process id when the fixture ends.
class ApyServer {
public:
    ~ApyServer();
    // Starts the server and waits until it lists its pairs; an error text on failure.
    QString start();
    QString url() const;
    void stop();

private:
    QProcess m_process;
    quint16 m_port = 0;
};
