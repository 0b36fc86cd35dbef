#pragma once

#include "engine/speech/espeakvoices.h"
#include "engine/speech/pcmplayer.h"
#include "speech/textpositions.h"
#include "util/result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <thread>

class QEventLoop;

namespace Dravik::Zelmar {

class ZelmarTranslator;

// The component's reading aloud on espeak-ng. Speak synthesises on a thread
// of its own and returns when the reading has ended, keeping the caller's
// event loop turning meanwhile, so Pause, Resume and Stop arrive re-entrantly;
// SpeechProgress comes on the caller's thread with the word being spoken.
//
// Without an audio output device the reading still runs at speaking pace with
// its word events, in silence (the status text says so): pausing, resuming and
// stopping work the same, and nothing waits for a device.
//
// Nothing the window calls waits for the synthesis thread, and nothing done
// per word reads a file: word events that come faster than their receivers
// take them (a recording runs faster than speech) are merged into the latest.
class Speech : public QObject
{
    Q_OBJECT

public:
    // Engines: 0 picks the voice by the text's language, 1 is the user's default voice.
    enum Engine { LanguageVoice = 0, DefaultVoice = 1 };
    // Bit of the options argument: report each word with its place in the text.
    static constexpr int WordEvents = 32;

    explicit Speech(ZelmarTranslator *component);
    ~Speech() override;

    // Reads text aloud and returns when the reading has ended or was stopped.
    // languageCode: the text's language for engine 0, detected when "".
    // raiseEvents: SpeechProgress while reading. style is kept for callers
    // and has no effect with espeak-ng. record: write the reading to a WAV
    // file without playing it; saveWhileRead: play and write it. infoText
    // receives where the recording went. Errors: Busy (a reading is under
    // way), NotFound (no voice for the language), EngineMissing.
    Status Speak(const QString &text, const QString &languageCode, int engine = LanguageVoice,
        bool raiseEvents = true, int options = WordEvents, int style = 19, bool saveWhileRead = false,
        bool record = false, QString *infoText = nullptr);
    Status PauseSpeech();
    Status ResumeSpeech();
    void StopSpeech();

    bool IsPaused() const { return m_busy && m_paused; }
    bool IsIdle() const { return !m_busy; }
    bool IsRecording() const { return m_busy && m_recording; }
    // Whether the default voice (engine 1) is installed. Answers from what is
    // known: the settings are looked at again only when idle and changed.
    bool IsSapiReady() const;
    // Milliseconds read aloud by the last reading (recorded, when it was not played).
    qint64 SpeechElapsed() const;
    // Recordings are also encoded to MP3, which replaces the WAV file.
    void SetAutoMp3(bool on) { m_autoMp3 = on; }
    bool autoMp3() const { return m_autoMp3; }

    // The speech object's own interface texts (stored from key 900 on in language files).
    QStringList GetSpeechTexts() const { return m_texts; }
    static QStringList defaultSpeechTexts();
    // Texts in the interface language; missing entries keep their English text.
    void SetSpeechTexts(const QStringList &texts);

    // Recordings are named after this file ("" for a text without one).
    void SetRecordingSource(const QString &sourceFile) { m_sourceFile = sourceFile; }
    // The file the last recording went to ("" when none).
    QString lastRecording() const { return m_lastRecordings.value(0); }
    // All of them: a recording longer than one WAV file can hold is in parts.
    QStringList lastRecordings() const { return m_lastRecordings; }
    // The voice the last reading used.
    QString lastVoice() const { return m_voice; }
    // Whether the last reading went to an audio device.
    bool lastReadingAudible() const { return m_audible; }
    // The user's default voice: [Speech] Voice in the component's settings,
    // else the voice of the system's language, else English. While a reading
    // runs, the one known when it started.
    QString defaultVoice() const;

signals:
    // position and length: the word in the text as UTF-16 offsets (0-based),
    // 0 and 0 when no word is reported; wordIndex counts the words reported.
    void SpeechProgress(
        int position, int length, int wordIndex, int percent, const QString &text, bool paused);
    // The first samples of a reading went to the output.
    void firstAudio();

private:
    struct Shared;
    enum Text {
        TextReading,
        TextPaused,
        TextFinished,
        TextStopped,
        TextRecording,
        TextSavedTo,
        TextEncoding,
        TextSilent,
        TextNoVoice,
        TextBusy,
    };

    void onChunk(quint64 generation, const QByteArray &samples, const QList<Espeak::WordMark> &words);
    void onPosition(qint64 frame);
    void onWorkerDone(quint64 generation);
    void onEncoding(quint64 generation, int percent);
    void reportWords(qint64 upToFrame);
    void sendHeldWord();
    QString lookUpDefaultVoice() const;
    void finishIfDone();
    QString statusText() const;
    QString text(Text which) const { return m_texts.value(int(which)); }
    int percent() const { return m_percent; }

    ZelmarTranslator *m_component = nullptr;
    PcmPlayer m_player;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    QEventLoop *m_loop = nullptr;
    quint64 m_generation = 0;
    QStringList m_texts;
    QString m_sourceFile;
    QStringList m_lastRecordings;
    QString m_voice;
    QString m_recordingName;
    std::optional<Dravik::Speaking::CodePointIndex> m_index;
    QList<Espeak::WordMark> m_pendingWords;
    // The latest word reached and not yet reported; it waits for the timer
    // while its receivers are still busy with the one before.
    std::optional<Dravik::Speaking::TextSpan> m_heldWord;
    QTimer m_wordTimer;
    // The default voice and the state of the settings file it was read from.
    struct VoiceStamp
    {
        bool exists = false;
        qint64 size = -1;
        qint64 modifiedMs = -1;
        bool operator==(const VoiceStamp &) const = default;
    };
    mutable std::optional<QString> m_defaultVoice;
    mutable VoiceStamp m_voiceStamp;
    int m_sampleRate = 22050;
    int m_percent = 0;
    int m_wordCount = 0;
    qint64 m_synthFrames = 0;
    qint64 m_elapsedMs = 0;
    bool m_busy = false;
    bool m_paused = false;
    bool m_playing = false;
    bool m_recording = false;
    bool m_raiseEvents = true;
    bool m_wordEvents = true;
    bool m_workerDone = false;
    bool m_playerDone = false;
    bool m_stopped = false;
    bool m_autoMp3 = false;
    bool m_audible = false;
};

} // namespace Dravik::Zelmar
