/*
 * Tests the player window and the speech tools against a three-second tone that initTestCase
 * builds once and shares with every test. The tone is written as a WAV file and then encoded to
 * MP3 in a temporary folder. ScriptedInteraction stands in for the user: queuePaths gives the
 * answer the next Open dialog returns, dialogs() lists the dialogs that were asked for, and
 * messages() collects the message boxes. The failure tests check that a refused file gives exactly
 * one message naming it, and that the file already open stays open.
 */
#include "testmain.h"

#include "engine/speech/mp3codec.h"
#include "engine/zelmartranslator.h"
#include "speech/playerwindow.h"
#include "speech/speechtools.h"
#include "ui/scriptedinteraction.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <sys/stat.h>

#include <cmath>

using namespace Dravik;
using namespace Dravik::Gui;
using namespace Dravik::Zelmar;

class TestPlayerWindow : public QObject
{
    Q_OBJECT

private:
    ZelmarTranslator *m_component = nullptr;
    ScriptedInteraction m_interaction;
    QTemporaryDir m_dir;
    QString m_mp3;

private slots:
    void initTestCase()
    {
        // Set first, before the translator or any player is created.
        qputenv("DRAVIK_NO_AUDIO", "1");
        m_component = new ZelmarTranslator(this);
        m_component->setInteraction(&m_interaction);
        Mp3Codec::Audio audio;
        audio.format = { 22050, 1 };
        // The buffer holds 3 s × 22050 samples × 2 bytes per mono 16-bit sample, which is 132300
        // bytes.
        audio.samples.resize(3 * 22050 * 2);
        auto *samples = reinterpret_cast<qint16 *>(audio.samples.data());
        // Fills 66150 samples with a 330 Hz sine of amplitude 6000, well inside the qint16 range;
        // the phase at sample i is i·2π·330/22050.
        for (int i = 0; i < 3 * 22050; ++i)
            samples[i] = qint16(6000 * std::sin(i * 2 * M_PI * 330 / 22050));
        const QString wav = m_dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(Mp3Codec::writeWavFile(wav, audio).ok());
        m_mp3 = m_dir.filePath(QStringLiteral("tone.mp3"));
        // The MP3 is encoded from this WAV, so playPauseSeekStop expects durationMs within 60 ms
        // of 3000.
        QVERIFY(Mp3Codec::encodeWavFile(wav, m_mp3).ok());
    }

    void playPauseSeekStop()
    {
        PlayerWindow player(*m_component);
        // The queued path is what the Open dialog returns, so clicking Open needs no user.
        m_interaction.queuePaths({ m_mp3 });
        player.openButton()->click(); // opens through the dialog and plays
        QCOMPARE(player.fileName(), m_mp3);
        QVERIFY(qAbs(player.durationMs() - 3000) < 60);
        QVERIFY(player.isPlaying());
        QVERIFY(!player.playButton()->isEnabled());
        // QTRY_VERIFY keeps the event loop running until the position passes 200 ms, which shows
        // that playback moves.
        QTRY_VERIFY(player.positionMs() > 200);

        player.pauseButton()->click();
        QVERIFY(player.isPaused());
        // While paused, the position must stay the same over 250 ms of waiting.
        const qint64 held = player.positionMs();
        QTest::qWait(250);
        QCOMPARE(player.positionMs(), held);
        QVERIFY(player.playButton()->isEnabled());

        // Seeking while paused updates the position, the slider (in milliseconds) and the m:ss
        // label at once.
        player.seekMs(2000);
        QCOMPARE(player.positionMs(), 2000);
        QCOMPARE(player.positionSlider()->value(), 2000);
        QVERIFY(player.timeLabel()->text().startsWith(QStringLiteral("0:02")));
        player.playButton()->click();
        QTRY_VERIFY(player.positionMs() > 2100);

        // Played to the end, it stops and goes back to the start.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying() && !player.isPaused(), 3000);
        QCOMPARE(player.positionMs(), 0);
        QVERIFY(player.playButton()->isEnabled());

        player.play();
        QTRY_VERIFY(player.positionMs() > 100);
        player.stopButton()->click();
        QCOMPARE(player.positionMs(), 0);
        QVERIFY(!player.stopButton()->isEnabled());
        player.volumeSlider()->setValue(40);
        // Nothing in the whole sequence, including the volume change, may raise a message box.
        QVERIFY(m_interaction.messages().isEmpty());
    }

    void damagedFileIsNamed()
    {
        const QString bad = m_dir.filePath(QStringLiteral("scratched.mp3"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes 17 bytes × 50 = 850 bytes of plain text under an .mp3 name.
        file.write(QByteArray("not audio at all\n").repeated(50));
        file.close();
        PlayerWindow player(*m_component);
        // A valid file is opened first, so the test can check that the failed open leaves it in
        // place.
        QVERIFY(player.openFile(m_mp3));
        QVERIFY(!player.openFile(bad));
        QCOMPARE(m_interaction.messages().size(), 1);
        QVERIFY(m_interaction.messages().first().prompt.contains(QStringLiteral("scratched.mp3")));
        // The file that was open stays open.
        QCOMPARE(player.fileName(), m_mp3);
    }

    // Things in a folder that are no sound files, chosen in the Open dialog:
    // each is refused at once with its name and kind, and the open file stays.
    // A FIFO would otherwise wait for a writer for ever.
    void specialFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fifo") << QStringLiteral("fifo") << QStringLiteral("pipe (FIFO)");
        QTest::newRow("device") << QStringLiteral("/dev/zero") << QStringLiteral("device");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("folder");
    }

    void specialFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // For the device row the kind is the path itself; the fifo and folder rows replace it with
        // an .mp3-named path in the temporary folder.
        QString path = kind;
        if (kind == QStringLiteral("fifo")) {
            path = m_dir.filePath(QStringLiteral("stream.mp3"));
            // mkfifo fails on an existing path, so any leftover is removed first.
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QStringLiteral("folder")) {
            path = m_dir.filePath(QStringLiteral("album.mp3"));
            QVERIFY(QDir().mkpath(path));
        }
        PlayerWindow player(*m_component);
        QVERIFY(player.openFile(m_mp3));
        // Drops earlier messages, so the count of 1 below belongs to this row alone.
        m_interaction.clear();
        m_interaction.queuePaths({ path });
        player.openButton()->click();
        QCOMPARE(m_interaction.messages().size(), 1);
        const QString prompt = m_interaction.messages().first().prompt;
        // QVERIFY2 prints the prompt when the check fails.
        QVERIFY2(prompt.contains(QFileInfo(path).fileName()) && prompt.contains(reason), qPrintable(prompt));
        QCOMPARE(player.fileName(), m_mp3);
        // The codec refuses them the same way when called directly.
        QCOMPARE(Mp3Codec::decodeMp3File(path).errorCode(), Error::Unreadable);
        QCOMPARE(Mp3Codec::readWavFile(path).errorCode(), Error::Unreadable);
        QCOMPARE(Mp3Codec::encodeWavFile(path, m_dir.filePath(QStringLiteral("out.mp3"))).errorCode(),
            Error::Unreadable);
    }

    void toolsCommands()
    {
        QWidget owner;
        // The owner widget becomes the player's parent, as the check below confirms.
        SpeechTools tools(*m_component, &owner);

        tools.command(SpeechTools::ShowPlayer);
        QVERIFY(tools.player());
        QVERIFY(tools.player()->isVisible());
        QCOMPARE(tools.player()->parentWidget(), &owner);
        PlayerWindow *first = tools.player();
        // A second ShowPlayer reuses the same window instead of creating another.
        tools.command(SpeechTools::ShowPlayer);
        QCOMPARE(tools.player(), first);

        // Encoding through the menu: the open dialog, then the MP3 beside the WAV.
        const QString wav = m_dir.filePath(QStringLiteral("menu.wav"));
        QVERIFY(Mp3Codec::decodeToWavFile(m_mp3, wav).ok());
        m_interaction.clear();
        m_interaction.queuePaths({ wav });
        tools.command(SpeechTools::EncodeWav);
        // Only the Open dialog is asked for; no save dialog appears, and the MP3 takes the WAV's
        // base name in the same folder.
        QCOMPARE(m_interaction.dialogs(), QStringList { QStringLiteral("open") });
        QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("menu.mp3"))));
        QVERIFY(SpeechTools::handles(9) && !SpeechTools::handles(8) && !SpeechTools::handles(7));
    }
};

DRAVIK_TEST_MAIN_GUI(TestPlayerWindow)
#include "tst_playerwindow.moc"
