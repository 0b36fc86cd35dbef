/*
 * Tests the component's MP3 tools and its exchange-rate refresh through a ScriptedInteraction,
 * which supplies paths for open dialogs and answers for message boxes, and records every dialog
 * and message shown. One component is built for the whole run in initTestCase, and init clears the
 * interaction before each test so that the recorded lists belong to that test alone. The audio
 * tests write a generated tone as a WAV file into a temporary folder, encode it, decode it again,
 * and check the messages, error codes and files left behind for damaged input and for an output
 * that already exists. The rate test points the settings at a local HTTP server, whose status and
 * body the test changes between requests.
 */
#include "testmain.h"

#include "engine/speech/mp3codec.h"
#include "engine/zelmartranslator.h"
#include "settings/ini.h"
#include "ui/scriptedinteraction.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <cmath>

using namespace Dravik;
using namespace Dravik::Zelmar;

namespace {

// Two seconds of a tone, mono at 22050 Hz.
Mp3Codec::Audio tone()
{
    Mp3Codec::Audio audio;
    audio.format = { 22050, 1 };
    // The buffer holds bytes: 2 seconds × 22050 frames × 2 bytes per 16-bit sample gives 88200
    // bytes, which the loop fills as 44100 samples.
    audio.samples.resize(2 * 22050 * 2);
    auto *samples = reinterpret_cast<qint16 *>(audio.samples.data());
    for (int i = 0; i < 2 * 22050; ++i)
        samples[i] = qint16(8000 * std::sin(i * 2 * M_PI * 440 / 22050));
    return audio;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, so a comparison fails instead of the test
    // stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY here returns only from this helper, so the calling test goes on and fails at its own
    // checks.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Answers every HTTP request on 127.0.0.1 with a set status and body.
class LocalHttpServer : public QTcpServer
{
public:
    // status and body are read when each answer is written, so a test can change them between
    // requests.
    int status = 200;
    QByteArray body;

    LocalHttpServer()
    {
        // Port 0 lets the system pick a free port, and url() reads it back through serverPort().
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several connections, so the loop drains all
            // that are pending.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The request is never parsed: once a chunk holding the blank line that ends
                    // the headers arrives, every path gets the same answer.
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // Content-Length and Connection: close let the client know where the body
                    // ends.
                    socket->write("HTTP/1.1 " + QByteArray::number(status)
                        + " X\r\nContent-Type: text/xml\r\n" + "Content-Length: "
                        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // The path is fixed text; the server answers it like any other.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/rates.xml").arg(serverPort()); }
};

} // namespace

class TestComponentTools : public QObject
{
    Q_OBJECT

private:
    ZelmarTranslator *m_component = nullptr;
    ScriptedInteraction m_interaction;
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        m_component = new ZelmarTranslator(this);
        m_component->setInteraction(&m_interaction);
        m_component->InitTranslator(QString(), QStringLiteral("Dravik"));
    }

    // Without this, messages().size() in one test would also count the messages of earlier tests.
    void init() { m_interaction.clear(); }

    void encodeAndDecodeRoundTrip()
    {
        const Mp3Codec::Audio original = tone();
        QVERIFY(Mp3Codec::writeWavFile(path(QStringLiteral("tone.wav")), original).ok());
        QSignalSpy progress(m_component, &ZelmarTranslator::Progress);

        // The file is chosen in the open dialog; the MP3 goes beside it.
        m_interaction.queuePaths({ path(QStringLiteral("tone.wav")) });
        QVERIFY(m_component->mp3Tools().EncodeWav().ok());
        QCOMPARE(m_interaction.dialogs(), QStringList { QStringLiteral("open") });
        QVERIFY(QFileInfo::exists(path(QStringLiteral("tone.mp3"))));
        QVERIFY(progress.size() >= 2);
        QCOMPARE(progress.last().at(0).toInt(), 100);
        QVERIFY(progress.last().at(1).toString().contains(QStringLiteral("tone.mp3")));

        // Moving the source aside means that tone.wav, read below, can only be the decoder's new
        // output.
        QFile::rename(path(QStringLiteral("tone.wav")), path(QStringLiteral("original.wav")));
        QVERIFY(m_component->mp3Tools().DecodeMp3(path(QStringLiteral("tone.mp3"))).ok());
        const Result<Mp3Codec::Audio> decoded = Mp3Codec::readWavFile(path(QStringLiteral("tone.wav")));
        QVERIFY2(decoded.ok(), qPrintable(decoded.errorMessage()));
        QCOMPARE(decoded->format, original.format);
        // Sizes are in bytes, so halving them gives samples; 44100 original samples allow decoded
        // lengths from 43524 to 44676.
        QVERIFY2(qAbs(decoded->samples.size() - original.samples.size()) / 2 <= 576,
            qPrintable(QString::number(decoded->samples.size() / 2)));
        QVERIFY(m_interaction.messages().isEmpty());
    }

    void damagedFilesAreNamed_data()
    {
        QTest::addColumn<bool>("encode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Each row gives the tool to call, the file name and its contents; 40 copies of the
        // 30-character line make 1200 bytes of text.
        QTest::newRow("text as MP3") << false << QStringLiteral("broken.mp3")
                                     << QByteArray("This is a letter, not a song.\n").repeated(40);
        QTest::newRow("empty MP3") << false << QStringLiteral("empty.mp3") << QByteArray();
        QTest::newRow("text as WAV") << true << QStringLiteral("letter.wav") << QByteArray("hello there");
    }

    void damagedFilesAreNamed()
    {
        QFETCH(bool, encode);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        writeFile(path(name), bytes);
        // The output takes the other extension, for example broken.mp3 becomes broken.wav and
        // letter.wav becomes letter.mp3.
        const QString output = path(
            QFileInfo(name).completeBaseName() + (encode ? QStringLiteral(".mp3") : QStringLiteral(".wav")));
        // Passing a path skips the open dialog, so no path has to be queued.
        const Status status = encode ? m_component->mp3Tools().EncodeWav(path(name))
                                     : m_component->mp3Tools().DecodeMp3(path(name));
        // Exactly one stop-style message must name the file, and no partial output may be left.
        QCOMPARE(status.errorCode(), Error::Damaged);
        QCOMPARE(m_interaction.messages().size(), 1);
        QVERIFY(m_interaction.messages().first().prompt.contains(name));
        QCOMPARE(m_interaction.messages().first().style, int(MsgBox::Stop));
        QVERIFY(!QFileInfo::exists(output));
    }

    void existingOutputKeptUnlessAgreed()
    {
        QVERIFY(Mp3Codec::writeWavFile(path(QStringLiteral("keep.wav")), tone()).ok());
        writeFile(path(QStringLiteral("keep.mp3")), "older file");

        // The queued No answers the overwrite question: the call reports Cancelled and the older
        // bytes stay in place.
        m_interaction.queueAnswers({ MsgBox::IdNo });
        QCOMPARE(m_component->mp3Tools().EncodeWav(path(QStringLiteral("keep.wav"))).errorCode(),
            Error::Cancelled);
        QCOMPARE(readAll(path(QStringLiteral("keep.mp3"))), QByteArray("older file"));
        QVERIFY(m_interaction.messages().first().prompt.contains(QStringLiteral("keep.mp3")));
        // Only the low four bits of the style are compared, so other style flags do not affect the
        // check.
        QCOMPARE(m_interaction.messages().first().style & 0xF, int(MsgBox::YesNo));

        // With Yes the old file is overwritten, and the check proves that the result decodes as
        // MP3.
        m_interaction.queueAnswers({ MsgBox::IdYes });
        QVERIFY(m_component->mp3Tools().EncodeWav(path(QStringLiteral("keep.wav"))).ok());
        QVERIFY(Mp3Codec::decodeMp3File(path(QStringLiteral("keep.mp3"))).ok());
    }

    void cancelledDialogDoesNothing()
    {
        // Nothing is queued, so the open dialog yields no path and the call ends as Cancelled
        // without showing any message.
        QCOMPARE(m_component->mp3Tools().DecodeMp3().errorCode(), Error::Cancelled);
        QCOMPARE(m_interaction.dialogs(), QStringList { QStringLiteral("open") });
        QVERIFY(m_interaction.messages().isEmpty());
    }

    void exchangeRatesFromTheConfiguredAddress()
    {
        LocalHttpServer server;
        QVERIFY(server.isListening());
        // Writing RatesUrl to the component's Translator.ini must be enough for currency() to
        // report the local server's address.
        const QString settings = m_component->SettingsFolder() + QStringLiteral("Translator.ini");
        QVERIFY(
            Settings::iniWrite(settings, QStringLiteral("Currency"), QStringLiteral("RatesUrl"), server.url())
                .ok());
        Currency &currency = m_component->currency();
        QCOMPARE(currency.ratesUrl(), server.url());

        // The body is set before the request because the server reads it when it answers.
        server.body = readAll(Test::dataDir() + QStringLiteral("/speech/reference-rates.xml"));
        QSignalSpy progress(m_component, &ZelmarTranslator::Progress);
        const Result<ExchangeRates> rates = currency.RefreshRates();
        QVERIFY2(rates.ok(), qPrintable(rates.errorMessage()));
        QCOMPARE(rates->date, QDate(2026, 12, 11));
        QCOMPARE(rates->rates.size(), 4);
        QCOMPARE(rates->rates.at(1), (QPair<QString, double>(QStringLiteral("JPY"), 161.25)));
        const QString status = progress.last().at(1).toString();
        QVERIFY2(status.contains(QStringLiteral("2026-12-11")) && status.contains(QStringLiteral("4")),
            qPrintable(status));
        const QByteArray stored = readAll(currency.ratesFile());
        QVERIFY(stored.contains("Date=2026-12-11"));
        QVERIFY(stored.contains("GBP=0.8531"));

        // A bad answer or a failed request keeps the stored rates.
        server.body = "<html>Maintenance</html>";
        // An HTML body counts as Damaged and a 404 as Network; in both cases the stored rates file
        // must keep exactly its earlier bytes.
        QCOMPARE(currency.RefreshRates().errorCode(), Error::Damaged);
        server.status = 404;
        QCOMPARE(currency.RefreshRates().errorCode(), Error::Network);
        QCOMPARE(readAll(currency.ratesFile()), stored);
    }
};

DRAVIK_TEST_MAIN_CORE(TestComponentTools)
#include "tst_componenttools.moc"
