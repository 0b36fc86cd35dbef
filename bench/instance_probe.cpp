// The baseline of the single-instance benchmark: a plain Qt Core program that
// connects to a local socket, sends one request in the channel's framing and
// waits for the answer. argv[1] is the socket, argv[2] the request text.
#include <QCoreApplication>
#include <QLocalSocket>
#include <QtEndian>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QLocalSocket socket;
    socket.connectToServer(QString::fromLocal8Bit(argv[1]));
    if (!socket.waitForConnected(5000))
        return 1;
    const QByteArray payload = "T" + QByteArray(argv[2]);
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    socket.write(frame + payload);
    socket.flush();
    QByteArray answer;
    while (answer.size() < 3 && socket.waitForReadyRead(20000))
        answer += socket.readAll();
    return answer.startsWith("OK\n") ? 0 : 1;
}
