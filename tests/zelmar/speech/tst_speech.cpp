/*
 * Tests the component's speech reading with audio output turned off, so a reading is paced by its
 * speaking time instead of a device. A single SpeechProgress connection stores each report as an
 * Event stamped with the time since init, and m_onEvent lets a test act from inside a report, such
 * as pausing, stopping or changing settings, while Speak has not yet returned. Speak returns when
 * the reading has ended, so the tests check the stored events afterwards. The first test keeps the
 * words of a full reading in m_fullReading, which the pause test compares against, so the order of
 * the tests matters. The recording tests write WAV or MP3 files named after the source set with
 * SetRecordingSource and check their lengths, their names and what is left on disk.
 */
#include "testmain.h"

#include "engine/speech/mp3codec.h"
#include "engine/zelmartranslator.h"
#include "filesizelimit.h"
#include "settings/ini.h"
#include "ui/scriptedinteraction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <cerrno>
#include <cstring>

using namespace Dravik;
using namespace Dravik::Zelmar;

namespace {

// Three sentences with CR LF line breaks, words without apostrophes or
// numbers, so each written word is one spoken word.
const QString kText = QStringLiteral("The quick brown fox jumps over the lazy dog.\r\n"
                                     "Seven small birds were singing in the garden.\r\n"
                                     "Tomorrow the weather will be warm and bright.");

// Start and length of every written word.
QList<QPair<int, int>> wordSpans(const QString &text)
{
    QList<QPair<int, int>> spans;
    // \w+ takes each run of letters or digits, so "The quick" gives (0, 3) and (4, 5), and line
    // breaks and punctuation are left out.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\w+")).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        spans.append({ int(match.capturedStart()), int(match.capturedLength()) });
    }
    return spans;
}

// One SpeechProgress report; reports with length 0 select no word and are left out of every word
// count.
struct Event
{
    int position;
    int length;
    int percent;
    QString text;
    bool paused;
    // Milliseconds since m_clock was started in init, used to place word reports around a pause.
    qint64 atMs;
};

} // namespace

class TestSpeech : public QObject
{
    Q_OBJECT

private:
    ZelmarTranslator *m_component = nullptr;
    ScriptedInteraction m_interaction;
    QList<Event> m_events;
    QElapsedTimer m_clock;
    // Runs right after each event is stored, still inside the signal, so whatever it calls happens
    // during the reading.
    std::function<void(const Event &)> m_onEvent;
    QStringList m_fullReading; // the words of kText read without a pause

    // Cuts each word-selecting span out of text, so the text passed in must be the one that was
    // spoken.
    QStringList spokenWords(const QString &text) const
    {
        QStringList words;
        for (const Event &e : m_events) {
            if (e.length > 0)
                words << text.mid(e.position, e.length);
        }
        return words;
    }

private slots:
    void initTestCase()
    {
        // The paced reading without a device is what these tests check, whatever the machine has.
        qputenv("DRAVIK_NO_AUDIO", "1");
        // The variable is set first so that the component is created without an audio device.
        m_component = new ZelmarTranslator(this);
        m_component->setInteraction(&m_interaction);
        connect(m_component, &ZelmarTranslator::SpeechProgress, this,
            [this](int position, int length, int, int percent, const QString &text, bool paused) {
                m_events.append({ position, length, percent, text, paused, m_clock.elapsed() });
                if (m_onEvent)
                    m_onEvent(m_events.last());
            });
    }

    void init()
    {
        m_events.clear();
        m_onEvent = nullptr;
        m_clock.start();
        // Auto MP3 is switched off before each test, so a recording test gets a WAV file unless it
        // turns MP3 back on.
        m_component->speech().SetAutoMp3(false);
    }

    void wordEventsSelectTheWordsInOrder()
    {
        Speech &speech = m_component->speech();
        QVERIFY(speech.IsIdle());
        QElapsedTimer wall;
        wall.start();
        const Status status = speech.Speak(kText, QStringLiteral("en"), Speech::LanguageVoice);
        const qint64 tookMs = wall.elapsed();
        QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
        QVERIFY(speech.IsIdle());
        // Each reported word selects exactly one written word, in order; the
        // synthesiser runs a few short words into the one before ("in the").
        const QList<QPair<int, int>> written = wordSpans(kText);
        int next = 0;
        int reported = 0;
        for (const Event &e : m_events) {
            if (e.length == 0)
                continue;
            // Written words that got no report of their own, because they ran into the word
            // before, are skipped so that the next report is compared with the right word.
            while (next < written.size() && written.at(next).first < e.position)
                ++next;
            QVERIFY2(next < written.size() && written.at(next) == qMakePair(e.position, e.length),
                qPrintable(
                    QStringLiteral("'%1' at %2").arg(kText.mid(e.position, e.length)).arg(e.position)));
            ++next;
            ++reported;
            // Only the final report may reach 100 percent.
            QVERIFY(e.percent < 100);
        }
        // Up to two written words may go without a report of their own.
        QVERIFY2(reported >= written.size() - 2, qPrintable(spokenWords(kText).join(QLatin1Char(' '))));
        QCOMPARE(spokenWords(kText).first(), QStringLiteral("The"));
        QCOMPARE(spokenWords(kText).last(), QStringLiteral("bright"));
        QCOMPARE(m_events.last().percent, 100);
        // Without a device the reading still takes its speaking time.
        QVERIFY2(tookMs >= speech.SpeechElapsed() * 9 / 10,
            qPrintable(QStringLiteral("%1 ms for %2 ms of speech").arg(tookMs).arg(speech.SpeechElapsed())));
        QVERIFY(speech.SpeechElapsed() > 3000);
        // Kept for pauseHoldsTheWordsAndResumeGoesOn, which therefore has to run after this test.
        m_fullReading = spokenWords(kText);
    }

    void pauseHoldsTheWordsAndResumeGoesOn()
    {
        Speech &speech = m_component->speech();
        int wordsBeforePause = 0;
        qint64 pausedAt = -1;
        qint64 resumedAt = -1;
        Status nested = Done {};
        m_onEvent = [&](const Event &e) {
            // Acts once, at the report that brings the spoken words to three; wordsBeforePause
            // then makes every later report return at once.
            if (e.length == 0 || wordsBeforePause > 0)
                return;
            if (spokenWords(kText).size() == 3) {
                wordsBeforePause = 3;
                QVERIFY(speech.PauseSpeech().ok());
                pausedAt = m_clock.elapsed();
                // A second reading while one is paused must be refused as Busy, which is checked
                // after Speak returns.
                nested = speech.Speak(QStringLiteral("Another text."), QStringLiteral("en"));
                // The timer can only fire if the paused Speak keeps the event loop turning; it
                // resumes after 700 ms.
                QTimer::singleShot(700, this, [&] {
                    QVERIFY(speech.IsPaused());
                    resumedAt = m_clock.elapsed();
                    QVERIFY(speech.ResumeSpeech().ok());
                });
            }
        };
        QVERIFY(speech.Speak(kText, QStringLiteral("en"), Speech::LanguageVoice).ok());
        QCOMPARE(nested.errorCode(), Error::Busy);
        // Both times being set, in this order, shows that the pause and the timer really happened.
        QVERIFY(resumedAt > pausedAt && pausedAt > 0);
        // No word between pausing and resuming; one pause report; all words once, in order.
        bool pauseReported = false;
        for (const Event &e : m_events) {
            if (e.length > 0)
                QVERIFY2(e.atMs <= pausedAt || e.atMs >= resumedAt, qPrintable(QString::number(e.atMs)));
            pauseReported = pauseReported || e.paused;
        }
        QVERIFY(pauseReported);
        // Resuming went on from the word it paused at: nothing reported twice, nothing lost.
        QCOMPARE(spokenWords(kText), m_fullReading);
    }

    void stopEndsSpeakAtOnce()
    {
        Speech &speech = m_component->speech();
        QElapsedTimer sinceStop;
        m_onEvent = [&](const Event &e) {
            // Stops at the first word report; sinceStop then measures how long Speak takes to
            // return after the stop.
            if (e.length > 0 && !sinceStop.isValid()) {
                sinceStop.start();
                speech.StopSpeech();
            }
        };
        QVERIFY(speech.Speak(kText, QStringLiteral("en"), Speech::DefaultVoice).ok());
        QVERIFY(sinceStop.isValid());
        QVERIFY2(sinceStop.elapsed() < 200, qPrintable(QString::number(sinceStop.elapsed())));
        QVERIFY(speech.IsIdle());
        // Only the word that triggered the stop may be reported.
        QCOMPARE(spokenWords(kText).size(), 1);
    }

    void recordingMatchesTheReading()
    {
        Speech &speech = m_component->speech();
        QElapsedTimer wall;
        wall.start();
        QVERIFY(speech.Speak(kText, QStringLiteral("en")).ok());
        const qint64 readingMs = wall.elapsed();

        // The source name sets the recording name: Birds with the language in brackets, and " (2)"
        // added when that name is taken.
        speech.SetRecordingSource(QStringLiteral("/somewhere/Birds.srt"));
        QString info;
        wall.restart();
        // The same argument list is used for every recording call here; passing &info makes the
        // call report where the file went.
        const Status recorded
            = speech.Speak(kText, QStringLiteral("en"), 0, true, 32, 19, false, true, &info);
        QVERIFY2(recorded.ok(), qPrintable(recorded.errorMessage()));
        // Recording without playing runs at synthesis speed.
        QVERIFY(wall.elapsed() < readingMs / 2);
        const QString wavPath = speech.lastRecording();
        QCOMPARE(QFileInfo(wavPath).fileName(), QStringLiteral("Birds [en].wav"));
        QVERIFY(info.contains(wavPath));
        QVERIFY(m_events.last().text.contains(wavPath));
        const Result<Mp3Codec::Audio> wav = Mp3Codec::readWavFile(wavPath);
        QVERIFY2(wav.ok(), qPrintable(wav.errorMessage()));
        // The WAV may differ from the paced reading by 10 percent, so 6000 ms of reading allows
        // 5400 to 6600 ms.
        QVERIFY2(qAbs(wav->durationMs() - readingMs) <= readingMs / 10,
            qPrintable(QStringLiteral("WAV %1 ms, reading %2 ms").arg(wav->durationMs()).arg(readingMs)));

        // Auto MP3: the MP3 replaces the WAV and decodes to the same length within one frame.
        speech.SetAutoMp3(true);
        QVERIFY(speech.Speak(kText, QStringLiteral("en"), 0, true, 32, 19, false, true, &info).ok());
        const QString mp3Path = speech.lastRecording();
        // The second recording from the same source gets " (2)"; with auto MP3 its WAV is removed,
        // while the first recording's WAV stays.
        QCOMPARE(QFileInfo(mp3Path).fileName(), QStringLiteral("Birds [en] (2).mp3"));
        QVERIFY(!QFileInfo::exists(mp3Path.chopped(4) + QStringLiteral(".wav")));
        QVERIFY(QFileInfo::exists(wavPath));
        const Result<Mp3Codec::Audio> decoded = Mp3Codec::decodeMp3File(mp3Path);
        QVERIFY2(decoded.ok(), qPrintable(decoded.errorMessage()));
        QCOMPARE(decoded->format, wav->format);
        const qint64 frameSamples = 576; // one MPEG-2 layer III frame at 22050 Hz
        // Sizes are in bytes, so halving gives samples, which are compared against one frame.
        QVERIFY2(qAbs(decoded->samples.size() - wav->samples.size()) / 2 <= frameSamples,
            qPrintable(QStringLiteral("%1 against %2 samples")
                           .arg(decoded->samples.size() / 2)
                           .arg(wav->samples.size() / 2)));
    }

    // A recording onto a full disk (a file size limit here) ends with an error
    // naming the file and the reason, is not told as finished, and leaves no
    // file behind, neither under its name nor as a temporary.
    void recordingOntoAFullDiskIsAnError()
    {
        Speech &speech = m_component->speech();
        speech.SetRecordingSource(QStringLiteral("/somewhere/Full.srt"));
        // A short successful recording fixes the folder and the list of its files before the
        // failing one.
        QVERIFY(
            speech.Speak(QStringLiteral("Short."), QStringLiteral("en"), 0, true, 32, 19, false, true).ok());
        const QDir folder = QFileInfo(speech.lastRecording()).absoluteDir();
        const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);

        m_events.clear();
        QString info;
        Status recorded = Done {};
        {
            // The limit of 65536 bytes holds only inside this block, so the checks below read
            // files without it.
            Test::FileSizeLimit limit(64 * 1024);
            recorded = speech.Speak(kText, QStringLiteral("en"), 0, true, 32, 19, false, true, &info);
        }
        QCOMPARE(recorded.errorCode(), Error::Unwritable);
        // The name ends in " (2)" because Full [en].wav already exists from the short recording.
        const QString expected = folder.filePath(QStringLiteral("Full [en] (2).wav"));
        QVERIFY2(recorded.errorMessage().contains(expected)
                && recorded.errorMessage().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
            qPrintable(recorded.errorMessage()));
        // A failed recording reports no file: info stays empty and lastRecording is cleared.
        QVERIFY(info.isEmpty());
        QVERIFY(speech.lastRecording().isEmpty());
        // The final report still reaches 100 percent but carries the error text instead of a file
        // name.
        QCOMPARE(m_events.last().percent, 100);
        QCOMPARE(m_events.last().text, recorded.errorMessage());
        // Listing hidden files as well shows that no temporary file was left behind.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), before);
        // The source is cleared so that later recordings are not named after it.
        speech.SetRecordingSource(QString());
    }

    // A recording runs far faster than speech. A receiver that needs a few
    // milliseconds for each word (a window selecting it) gets the words merged,
    // keeps its event loop turning, and is shown the last word at the end.
    void wordsFasterThanTheReceiverAreMerged()
    {
        Speech &speech = m_component->speech();
        QString text;
        // 60 lines of 13 words each, the number included, make 780 written words.
        for (int line = 1; line <= 60; ++line)
            text += QStringLiteral("Sentence %1 goes into a file far faster than anyone could say it.\r\n")
                        .arg(line);
        const QList<QPair<int, int>> written = wordSpans(text);
        int received = 0;
        m_onEvent = [&](const Event &e) {
            if (e.length == 0)
                return;
            ++received;
            QElapsedTimer busy;
            busy.start();
            // Busy waiting blocks the thread for 5 ms for each report, as a slow receiver would.
            while (busy.elapsed() < 5) { }
        };
        QTimer beat;
        qint64 lastBeat = 0;
        qint64 longestGap = 0;
        // The 20 ms timer records the longest time between beats; long gaps would mean that Speak
        // stopped turning the event loop.
        connect(&beat, &QTimer::timeout, this, [&] {
            longestGap = qMax(longestGap, m_clock.elapsed() - lastBeat);
            lastBeat = m_clock.elapsed();
        });
        beat.start(20);
        lastBeat = m_clock.elapsed();
        const Status status = speech.Speak(text, QStringLiteral("en"), 0, true, 32, 19, false, true);
        beat.stop();
        QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
        // Merging must bring the separate reports below half the words, here fewer than 390 for
        // 780.
        QVERIFY2(received > 0 && received < written.size() / 2,
            qPrintable(QStringLiteral("%1 events for %2 words").arg(received).arg(written.size())));
        QVERIFY2(longestGap < 1000, qPrintable(QStringLiteral("loop away for %1 ms").arg(longestGap)));
        // Even with words merged, the last report selects the final word.
        QCOMPARE(spokenWords(text).last(), QStringLiteral("it"));
        QCOMPARE(m_events.last().percent, 100);
    }

    // The default voice is looked up once and kept while a reading runs; a
    // voice chosen in the settings meanwhile counts from the next reading on.
    void defaultVoiceFollowsTheSettingsBetweenReadings()
    {
        Speech &speech = m_component->speech();
        const QString settings = m_component->SettingsFolder() + QStringLiteral("Translator.ini");
        // The folder may not exist yet, and iniWrite needs it to hold the file.
        QVERIFY(QDir().mkpath(m_component->SettingsFolder()));
        QVERIFY(Settings::iniWrite(
            settings, QStringLiteral("Speech"), QStringLiteral("Voice"), QStringLiteral("en"))
                    .ok());
        const QString english = speech.defaultVoice();
        QVERIFY(!english.isEmpty());
        QString duringReading;
        m_onEvent = [&](const Event &e) {
            // Acts only at the first word report: it switches the setting to de and reads the
            // voice while the reading runs.
            if (e.length == 0 || !duringReading.isEmpty())
                return;
            QVERIFY(Settings::iniWrite(
                settings, QStringLiteral("Speech"), QStringLiteral("Voice"), QStringLiteral("de"))
                        .ok());
            duringReading = speech.defaultVoice();
            QVERIFY(speech.IsSapiReady());
            speech.StopSpeech();
        };
        QVERIFY(speech.Speak(kText, QString(), Speech::DefaultVoice).ok());
        // The lookup made while reading still gives the voice found before the reading started.
        QCOMPARE(duringReading, english);
        // Once the reading is over, the lookup follows the setting; its part after the last slash
        // must be de.
        QCOMPARE(speech.defaultVoice().section(QLatin1Char('/'), -1), QStringLiteral("de"));
        // The voice setting is emptied again so that later tests do not read in German.
        QVERIFY(
            Settings::iniWrite(settings, QStringLiteral("Speech"), QStringLiteral("Voice"), QString()).ok());
    }

    void voiceByLanguage()
    {
        Speech &speech = m_component->speech();
        // No code: the language is detected from the text.
        QVERIFY(speech
                    .Speak(QStringLiteral("Der Hund läuft schnell über die grüne Wiese und bellt laut."),
                        QString(), Speech::LanguageVoice, true, 32, 19, false, true)
                    .ok());
        QCOMPARE(speech.lastVoice().section(QLatin1Char('/'), -1), QStringLiteral("de"));
        // The detected language also names the recording, so [de] appears in the file name.
        QVERIFY(speech.lastRecording().contains(QStringLiteral("[de]")));
        const Status unknown = speech.Speak(QStringLiteral("Words."), QStringLiteral("xx"));
        // An unknown language code ends as NotFound and leaves the speech engine ready for the
        // next call.
        QCOMPARE(unknown.errorCode(), Error::NotFound);
        QVERIFY(speech.IsSapiReady());
    }
};

DRAVIK_TEST_MAIN_CORE(TestSpeech)
#include "tst_speech.moc"
