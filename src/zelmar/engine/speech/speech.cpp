/*
 * Reads text aloud with eSpeak and can record it to WAV files (optionally encoded to MP3),
 * reporting progress word by word. Speak() checks its input, picks the voice and the recording
 * path, starts a synthesis thread and then blocks in a local event loop. That loop ends when both
 * synthesis and playback are done, or when StopSpeech quits it. The thread posts each chunk of
 * samples and word marks to onChunk through queued calls tagged with a generation number, so calls
 * from an earlier reading are ignored. It waits on Shared's condition variable to stay at most 20
 * seconds ahead of the played frame that onPosition stores. Words are shown once the player
 * reaches their frame, paced by a single-shot timer in sendHeldWord.
 */
#include "engine/speech/speech.h"

#include "engine/componentfolders.h"
#include "engine/speech/mp3codec.h"
#include "engine/zelmartranslator.h"
#include "settings/ini.h"
#include "speech/recordingname.h"
#include "speech/wavrecorder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace Dravik::Zelmar {

namespace {

// Synthesis runs this far ahead of the playing at most, so a long text is not
// held in memory as samples all at once.
constexpr int kAheadSeconds = 20;
// Word events come at most this often; a word reached sooner waits for the
// next event and is merged into it when a later word arrives meanwhile.
constexpr int kWordGapMs = 40;

} // namespace

// What the synthesis thread and the UI thread share.
struct Speech::Shared
{
    // Guards playedFrames and the final result, outputs and recordedFrames. The thread writes the
    // last three just before posting onWorkerDone.
    std::mutex mutex;
    std::condition_variable wake;
    // This is read without the lock by the synthesis callback and inside the wait predicate.
    // StopSpeech and the end of Speak set it and then notify wake.
    std::atomic<bool> cancel { false };
    qint64 playedFrames = 0; // guarded by mutex
    // Set by the thread before it ends.
    Status result = Done {};
    QStringList outputs; // the files the recording ended in
    qint64 recordedFrames = 0;
};

// SetSpeechTexts overrides these by position.
QStringList Speech::defaultSpeechTexts()
{
    return {
        QStringLiteral("Reading aloud"),
        QStringLiteral("Reading paused"),
        QStringLiteral("Reading finished"),
        QStringLiteral("Reading stopped"),
        QStringLiteral("Recording to"),
        QStringLiteral("The recording was saved to"),
        QStringLiteral("Encoding the recording to MP3"),
        QStringLiteral("no audio output, reading in silence"),
        QStringLiteral("No voice is installed for this language"),
        QStringLiteral("A reading is already under way"),
    };
}

Speech::Speech(ZelmarTranslator *component)
    : QObject(nullptr)
    , m_component(component)
    , m_texts(defaultSpeechTexts())
{
    connect(&m_player, &PcmPlayer::positionChanged, this, &Speech::onPosition);
    connect(&m_player, &PcmPlayer::firstBufferQueued, this, &Speech::firstAudio);
    // A finished player alone does not end the reading; finishIfDone also waits for the synthesis
    // thread.
    connect(&m_player, &PcmPlayer::finished, this, [this] {
        m_playerDone = true;
        finishIfDone();
    });
    m_wordTimer.setSingleShot(true);
    connect(&m_wordTimer, &QTimer::timeout, this, &Speech::sendHeldWord);
}

Speech::~Speech()
{
    // StopSpeech quits the loop of a running Speak. Joining keeps the thread from posting to an
    // object that is gone.
    StopSpeech();
    if (m_worker.joinable())
        m_worker.join();
}

void Speech::SetSpeechTexts(const QStringList &texts)
{
    // Each call starts again from the defaults, so a blank or whitespace-only entry restores its
    // default text, and entries beyond the list are ignored.
    m_texts = defaultSpeechTexts();
    for (int i = 0; i < qMin(texts.size(), m_texts.size()); ++i) {
        if (!texts.at(i).trimmed().isEmpty())
            m_texts[i] = texts.at(i);
    }
}

QString Speech::lookUpDefaultVoice() const
{
    // The Speech/Voice setting is taken as a voice name when such a voice exists, and otherwise as
    // a language to find a voice for. Without a setting, the system locale's language is tried,
    // then English.
    const QString chosen = Settings::iniRead(m_component->SettingsFolder() + QStringLiteral("Translator.ini"),
        QStringLiteral("Speech"), QStringLiteral("Voice"))
                               .trimmed();
    if (!chosen.isEmpty())
        return Espeak::voiceExists(chosen) ? chosen : Espeak::voiceForLanguage(chosen);
    const QString local = Espeak::voiceForLanguage(QLocale::system().name());
    return local.isEmpty() ? Espeak::voiceForLanguage(QStringLiteral("en")) : local;
}

QString Speech::defaultVoice() const
{
    // The menu asks on every refresh, during a reading for every word: the
    // answer is kept, and looked up again only when the settings file changed
    // while nothing is read.
    if (m_busy && m_defaultVoice)
        return *m_defaultVoice;
    const QFileInfo settings(m_component->SettingsFolder() + QStringLiteral("Translator.ini"));
    // A missing file stamps its time as -1, so creating the file later changes the stamp and
    // forces a new lookup.
    const VoiceStamp stamp { settings.exists(), settings.size(),
        settings.exists() ? settings.lastModified().toMSecsSinceEpoch() : -1 };
    if (!m_defaultVoice || stamp != m_voiceStamp) {
        m_defaultVoice = lookUpDefaultVoice();
        m_voiceStamp = stamp;
    }
    return *m_defaultVoice;
}

bool Speech::IsSapiReady() const
{
    return !defaultVoice().isEmpty();
}

qint64 Speech::SpeechElapsed() const
{
    // During a played reading the time comes live from the player; otherwise it is the value
    // stored when the last reading ended.
    if (m_busy && m_playing)
        return m_player.playedMs();
    return m_elapsedMs;
}

QString Speech::statusText() const
{
    QString status = text(TextReading);
    // A recording that is not played shows the file name instead of the reading text; a silent
    // played reading adds the silent text.
    if (m_recording && !m_playing)
        status = text(TextRecording) + QLatin1Char(' ') + m_recordingName;
    else if (!m_audible && m_playing)
        status += QStringLiteral(" (%1)").arg(text(TextSilent));
    return status;
}

Status Speech::Speak(const QString &textToRead, const QString &languageCode, int engine, bool raiseEvents,
    int options, int /*style*/, bool saveWhileRead, bool record, QString *infoText)
{
    // Cleared first, so every early return leaves it empty.
    if (infoText)
        infoText->clear();
    if (m_busy)
        return makeError(Error::Busy, text(TextBusy));
    if (textToRead.trimmed().isEmpty())
        return makeError(Error::InvalidArgument, QStringLiteral("There is no text to read"));
    // A successful initialise gives the sample rate that all samples and frame counts use below.
    const Result<int> rate = Espeak::initialise();
    if (!rate)
        return rate.error();

    QString language = languageCode.trimmed();
    QString voice;
    // With the default voice, languageCode does not choose the voice, though a given code still
    // names the recording.
    if (engine == DefaultVoice) {
        voice = defaultVoice();
        if (voice.isEmpty())
            return makeError(Error::NotFound, text(TextNoVoice));
    } else {
        if (language.isEmpty())
            language = m_component->DetectLanguage(textToRead);
        voice = Espeak::voiceForLanguage(language);
        if (voice.isEmpty())
            return makeError(Error::NotFound,
                QStringLiteral("%1 (%2)").arg(
                    text(TextNoVoice), language.isEmpty() ? QStringLiteral("?") : language));
    }

    // Where a recording goes is settled before anything is read, so a folder
    // that cannot be made is told at once.
    const bool writeFile = record || saveWhileRead;
    // record alone writes without playing; saveWhileRead plays and writes; neither only plays.
    const bool play = !record || saveWhileRead;
    QString wavPath;
    QString folder;
    QString recordingLanguage;
    if (writeFile) {
        folder = Dravik::Speaking::recordingFolder(
            QStandardPaths::writableLocation(QStandardPaths::MusicLocation), ComponentFolders::docFolder());
        if (!QDir().mkpath(folder))
            return makeError(
                Error::Unwritable, QStringLiteral("The folder '%1' could not be made").arg(folder));
        // Without a language, the part of the voice name after its last '/' names the recording.
        recordingLanguage = language.isEmpty() ? voice.section(QLatin1Char('/'), -1) : language;
        wavPath = Dravik::Speaking::recordingBasePath(folder, m_sourceFile, recordingLanguage)
            + QStringLiteral(".wav");
    }

    if (m_worker.joinable())
        m_worker.join();
    m_busy = true;
    m_paused = false;
    m_playing = play;
    m_recording = writeFile;
    m_raiseEvents = raiseEvents;
    m_wordEvents = raiseEvents && (options & WordEvents);
    m_workerDone = false;
    m_playerDone = false;
    m_stopped = false;
    m_percent = 0;
    m_wordCount = 0;
    m_synthFrames = 0;
    m_elapsedMs = 0;
    m_voice = voice;
    m_sampleRate = *rate;
    m_recordingName = QFileInfo(wavPath).fileName();
    m_index.emplace(textToRead);
    m_pendingWords.clear();
    m_heldWord.reset();
    m_wordTimer.stop();
    // Each reading gets a new generation, so queued calls from an earlier thread are ignored.
    const quint64 generation = ++m_generation;
    auto shared = std::make_shared<Shared>();
    m_shared = shared;

    if (play) {
        m_player.setKeepPlayed(false);
        // Mono at eSpeak's rate. Played samples are not kept, since a reading cannot seek back.
        m_player.start({ m_sampleRate, 1 }, true);
        m_audible = m_player.hasAudioOutput();
    } else {
        m_audible = false;
    }
    if (m_raiseEvents)
        emit SpeechProgress(0, 0, 0, 0, statusText(), false);

    const bool encodeMp3 = m_autoMp3 && writeFile;
    const qint64 aheadLimit = qint64(kAheadSeconds) * m_sampleRate;
    const QString sourceFile = m_sourceFile;
    m_worker = std::thread([this, shared, generation, textToRead, voice, wavPath, folder, sourceFile,
                               recordingLanguage, play, encodeMp3, aheadLimit] {
        std::unique_ptr<Dravik::Speaking::WavRecorder> recorder;
        Status result = Done {};
        if (!wavPath.isEmpty()) {
            // A recording longer than one WAV file can hold goes on in further parts.
            recorder = std::make_unique<Dravik::Speaking::WavRecorder>(
                Dravik::Speaking::PcmFormat { m_sampleRate, 1 }, [=](int part) {
                    // Part 1 uses the path fixed above; later parts take a part number in their
                    // name.
                    return part == 1
                        ? wavPath
                        : Dravik::Speaking::recordingBasePath(folder, sourceFile, recordingLanguage, part)
                            + QStringLiteral(".wav");
                });
            result = recorder->start();
        }
        qint64 frames = 0;
        if (result) {
            Status written = Done {};
            result = Espeak::synthesize(textToRead, voice,
                [&](const short *samples, int count, const QList<Espeak::WordMark> &words) {
                    // Returning false ends the synthesis.
                    if (shared->cancel)
                        return false;
                    // Each sample is 16 bits, so count samples take count × 2 bytes.
                    const QByteArray bytes(reinterpret_cast<const char *>(samples), qsizetype(count) * 2);
                    if (recorder && count > 0) {
                        written = recorder->append(bytes.constData(), bytes.size());
                        if (!written)
                            return false;
                    }
                    if (play) {
                        std::unique_lock lock(shared->mutex);
                        // Only a played reading waits: a recording alone runs at full speed. At
                        // 22050 Hz the limit is 441000 frames, so with 500000 synthesized and
                        // 50000 played, the thread waits until onPosition reports more than 59000.
                        shared->wake.wait(lock,
                            [&] { return shared->cancel || frames - shared->playedFrames < aheadLimit; });
                    }
                    frames += count;
                    QMetaObject::invokeMethod(
                        this,
                        [this, generation, bytes = play ? bytes : QByteArray(), words] {
                            onChunk(generation, bytes, words);
                        },
                        Qt::QueuedConnection);
                    return !shared->cancel.load();
                });
            // A write that failed ended the synthesis: that failure is what is told.
            if (!written)
                result = written;
        }
        QStringList outputs;
        if (recorder) {
            // A stopped recording keeps what was read so far; a failed one only
            // the parts that were complete before the failure.
            if (frames > 0 && (result || result.errorCode() == Error::Cancelled)) {
                const Result<QStringList> files = recorder->finish();
                if (files)
                    outputs = *files;
                else
                    result = files.error();
            } else {
                recorder->cancel();
            }
            if (outputs.isEmpty())
                outputs = recorder->finishedFiles();
        }
        if (result && encodeMp3) {
            for (QString &output : outputs) {
                // Dropping the last four characters turns talk.wav into talk.mp3.
                const QString mp3Path = output.left(output.size() - 4) + QStringLiteral(".mp3");
                const Status encoded = Mp3Codec::encodeWavFile(output, mp3Path, [&](int percent) {
                    QMetaObject::invokeMethod(
                        this, [this, generation, percent] { onEncoding(generation, percent); },
                        Qt::QueuedConnection);
                    return !shared->cancel.load();
                });
                // A stop during encoding ends the loop without an error, leaving the remaining
                // parts as WAV files. Each WAV file is removed only after its MP3 file is
                // complete.
                if (!encoded) {
                    if (encoded.errorCode() != Error::Cancelled)
                        result = encoded;
                    break;
                }
                QFile::remove(output);
                output = mp3Path;
            }
        }
        {
            std::lock_guard lock(shared->mutex);
            shared->result = result;
            shared->outputs = outputs;
            shared->recordedFrames = frames;
        }
        QMetaObject::invokeMethod(
            this, [this, generation] { onWorkerDone(generation); }, Qt::QueuedConnection);
    });

    QEventLoop loop;
    m_loop = &loop;
    // The loop is skipped when everything has already ended or a stop came in during the first
    // event.
    if (!(m_workerDone && (!m_playing || m_playerDone)) && !m_stopped)
        loop.exec();
    m_loop = nullptr;

    // Cancelling and waking first lets a thread waiting for playback to catch up leave its wait,
    // so the join can return.
    shared->cancel = true;
    shared->wake.notify_all();
    m_worker.join();
    m_player.stop();

    Status result = Done {};
    QStringList outputs;
    qint64 recorded = 0;
    {
        std::lock_guard lock(shared->mutex);
        result = shared->result;
        outputs = shared->outputs;
        recorded = shared->recordedFrames;
    }
    if (m_playing)
        m_elapsedMs = m_stopped ? m_player.playedMs() : recorded * 1000 / m_sampleRate;
    else
        m_elapsedMs = recorded * 1000 / m_sampleRate;
    m_lastRecordings = outputs;
    // The last word reached is still shown before the end is told.
    if (!m_stopped)
        sendHeldWord();
    m_heldWord.reset();
    m_wordTimer.stop();
    m_busy = false;
    m_paused = false;
    m_recording = false;
    m_pendingWords.clear();

    QString info;
    if (!outputs.isEmpty()) {
        QStringList shown;
        for (const QString &output : outputs)
            shown << QDir::toNativeSeparators(output);
        info = QStringLiteral("%1 %2").arg(text(TextSavedTo), shown.join(QStringLiteral(", ")));
    }
    if (infoText)
        *infoText = info;
    // A stop is not an error to the caller; it is told only through the final event's text.
    if (result.errorCode() == Error::Cancelled)
        result = Done {};
    if (m_raiseEvents) {
        QString done = m_stopped ? text(TextStopped) : text(TextFinished);
        if (!result)
            done = result.errorMessage();
        if (!info.isEmpty())
            done += QStringLiteral(". ") + info;
        emit SpeechProgress(0, 0, m_wordCount, 100, done, false);
    }
    return result;
}

void Speech::onChunk(quint64 generation, const QByteArray &samples, const QList<Espeak::WordMark> &words)
{
    // Chunks from another reading, or arriving after this one ended, are dropped.
    if (generation != m_generation || !m_busy)
        return;
    m_pendingWords.append(words);
    if (m_playing) {
        m_player.append(samples);
    } else {
        m_synthFrames += samples.isEmpty() ? 0 : samples.size() / 2;
        // Without playing there is no position to wait for, so every pending word is reported at
        // once.
        reportWords(std::numeric_limits<qint64>::max());
    }
}

void Speech::onEncoding(quint64 generation, int percent)
{
    // Only a recording that is not played reports encoding, and it is capped at 99 so that 100
    // stays the final event.
    if (generation != m_generation || !m_busy || !m_raiseEvents || m_playing)
        return;
    emit SpeechProgress(0, 0, m_wordCount, qMin(percent, 99), text(TextEncoding), false);
}

void Speech::onPosition(qint64 frame)
{
    if (!m_busy || !m_shared)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        // The thread's wait predicate reads this under the same mutex, and the notify lets it go
        // on synthesizing.
        m_shared->playedFrames = frame;
    }
    m_shared->wake.notify_all();
    reportWords(frame);
}

void Speech::reportWords(qint64 upToFrame)
{
    std::optional<Dravik::Speaking::TextSpan> latest;
    // Every mark up to the frame is consumed, but only the latest span is shown. Marks without a
    // span are neither counted nor shown.
    while (!m_pendingWords.isEmpty() && m_pendingWords.first().frame <= upToFrame && m_busy && !m_stopped) {
        const Espeak::WordMark word = m_pendingWords.takeFirst();
        const std::optional<Dravik::Speaking::TextSpan> span = m_index->wordSpan(word.position, word.length);
        if (!span)
            continue;
        ++m_wordCount;
        // Percent comes from the word's position: a word at code point 51 of 200 gives 50 × 100 /
        // 200 = 25, and the value never exceeds 99.
        m_percent = qMin(99, int(qint64(word.position - 1) * 100 / qMax(1, m_index->codePoints())));
        latest = span;
    }
    if (!latest)
        return;
    m_heldWord = latest;
    // While the timer runs, the word waits, and a later word replaces it before the timer sends
    // it.
    if (!m_wordTimer.isActive())
        sendHeldWord();
}

void Speech::sendHeldWord()
{
    // While paused a word stays held: the player may still report a position
    // it reached before the pause took hold, and no word shows in a pause.
    if (!m_heldWord || !m_busy || m_stopped || m_paused)
        return;
    const Dravik::Speaking::TextSpan span = *m_heldWord;
    m_heldWord.reset();
    QElapsedTimer took;
    took.start();
    // With word events the word's span is sent; otherwise the event only carries the count and the
    // percent.
    if (m_wordEvents)
        emit SpeechProgress(span.start, span.length, m_wordCount, m_percent, statusText(), false);
    else if (m_raiseEvents)
        emit SpeechProgress(0, 0, m_wordCount, m_percent, statusText(), false);
    // The next word waits at least as long as this one took its receivers, so
    // a slow window still has half of its time for the user.
    if (m_busy)
        m_wordTimer.start(int(qMax<qint64>(kWordGapMs, took.elapsed())));
}

void Speech::onWorkerDone(quint64 generation)
{
    if (generation != m_generation || !m_busy)
        return;
    m_workerDone = true;
    if (m_playing) {
        bool failed = false;
        {
            std::lock_guard lock(m_shared->mutex);
            // After a real failure no more samples are useful, so the player is not waited for. A
            // cancel counts as a normal end of input.
            failed = !m_shared->result && m_shared->result.errorCode() != Error::Cancelled;
        }
        if (failed)
            m_playerDone = true;
        else
            m_player.endOfInput();
    }
    finishIfDone();
}

void Speech::finishIfDone()
{
    // The loop exists only while Speak waits in it; a call outside that is harmless.
    if (m_loop && m_workerDone && (!m_playing || m_playerDone))
        m_loop->quit();
}

Status Speech::PauseSpeech()
{
    if (!m_busy)
        return makeError(Error::InvalidArgument, QStringLiteral("Nothing is being read"));
    if (!m_playing)
        return makeError(Error::Unsupported, QStringLiteral("A recording cannot be paused"));
    if (m_paused)
        return Done {};
    // The held word is sent before m_paused is set, because sendHeldWord refuses to send while
    // paused.
    m_player.pause();
    // A word reached before the pause is shown before the pause is told.
    sendHeldWord();
    m_wordTimer.stop();
    m_paused = true;
    if (m_raiseEvents)
        emit SpeechProgress(0, 0, m_wordCount, m_percent, text(TextPaused), true);
    return Done {};
}

Status Speech::ResumeSpeech()
{
    if (!m_busy || !m_paused)
        return makeError(Error::InvalidArgument, QStringLiteral("No reading is paused"));
    // m_paused is cleared before sendHeldWord so the word held during the pause goes out.
    m_paused = false;
    if (m_raiseEvents)
        emit SpeechProgress(0, 0, m_wordCount, m_percent, statusText(), false);
    m_player.resume();
    sendHeldWord();
    return Done {};
}

void Speech::StopSpeech()
{
    if (!m_busy)
        return;
    m_stopped = true;
    m_heldWord.reset();
    m_wordTimer.stop();
    if (m_shared) {
        // The thread is not joined here; Speak joins it once its loop has returned.
        m_shared->cancel = true;
        m_shared->wake.notify_all();
    }
    m_player.stop();
    if (m_loop)
        m_loop->quit();
}

} // namespace Dravik::Zelmar
