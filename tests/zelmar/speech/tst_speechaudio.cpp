#include "testmain.h"

#include "engine/zelmartranslator.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace Dravik;
using namespace Dravik::Zelmar;

// Reading aloud through a real audio output: a PulseAudio server of the
// test's own with a null sink, which plays to nowhere at the device's pace.
class TestSpeechAudio : public QObject
{
    Q_OBJECT

private:
    QProcess m_server;
    QTemporaryDir m_runtime;

    void startServer()
    {
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")),
            { QStringLiteral("-n"), QStringLiteral("--load=module-null-sink"),
                QStringLiteral("--load=module-native-protocol-unix"), QStringLiteral("--daemonize=no"),
                QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                QStringLiteral("--log-level=error") });
        QVERIFY(m_server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(m_runtime.filePath(QStringLiteral("pulse/native"))), 10000);
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            QSKIP("pulseaudio is not installed (scripts/setup.sh installs it)");
        // The sound server is the test's own, in a runtime folder of its own.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        qunsetenv("PULSE_SERVER");
    }

    // No sound server when the program starts: the reading goes on in
    // silence. A server started later is used by the next reading.
    void aServerStartedLaterIsUsed()
    {
        ZelmarTranslator component;
        Speech &speech = component.speech();
        const QString text = QStringLiteral("One two.");
        QVERIFY(speech.Speak(text, QStringLiteral("en")).ok());
        QVERIFY(!speech.lastReadingAudible());
        startServer();
        QVERIFY(speech.Speak(text, QStringLiteral("en")).ok());
        QVERIFY(speech.lastReadingAudible());
    }

    void cleanupTestCase()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000))
                m_server.kill();
        }
    }

    void readsThroughTheDevice()
    {
        if (m_server.state() == QProcess::NotRunning)
            startServer();
        QCOMPARE(m_server.state(), QProcess::Running);
        ZelmarTranslator component;
        Speech &speech = component.speech();
        const QString text = QStringLiteral("One two three four five six.\r\nSeven eight nine ten.");
        QStringList words;
        qint64 pausedAt = -1;
        qint64 resumedAt = -1;
        QElapsedTimer clock;
        QList<qint64> wordTimes;
        connect(&component, &ZelmarTranslator::SpeechProgress, this, [&](int position, int length) {
            if (length == 0)
                return;
            words << text.mid(position, length);
            wordTimes << clock.elapsed();
            if (words.size() == 3) {
                QVERIFY(speech.PauseSpeech().ok());
                pausedAt = clock.elapsed();
                QTimer::singleShot(600, this, [&] {
                    resumedAt = clock.elapsed();
                    speech.ResumeSpeech();
                });
            }
        });
        clock.start();
        const Status status = speech.Speak(text, QStringLiteral("en"));
        const qint64 took = clock.elapsed();
        QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
        QVERIFY(speech.lastReadingAudible());
        QCOMPARE(words,
            (QStringList { "One", "two", "three", "four", "five", "six", "Seven", "eight", "nine", "ten" }));
        for (qint64 at : wordTimes)
            QVERIFY(at <= pausedAt || at >= resumedAt);
        // The device plays at its pace: the reading takes its length plus the pause.
        QVERIFY2(took >= speech.SpeechElapsed() + 500, qPrintable(QStringLiteral("%1 ms").arg(took)));
    }
};

DRAVIK_TEST_MAIN_CORE(TestSpeechAudio)
#include "tst_speechaudio.moc"
