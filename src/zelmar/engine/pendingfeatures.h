#pragma once

#include "util/result.h"

#include <QString>
#include <QStringList>

namespace Dravik::Zelmar {

// Speech, MP3 tools and exchange rates belong to the component but are not
// built yet; every call says so instead of failing silently.
inline Error notAvailableYet(const QString &feature)
{
    return makeError(
        Error::Unsupported, QStringLiteral("%1 is not available yet in this version").arg(feature));
}

// Reading aloud and recording.
class Speech
{
public:
    Status Speak(const QString &, const QString &)
    {
        return notAvailableYet(QStringLiteral("Reading aloud"));
    }
    Status PauseSpeech() { return notAvailableYet(QStringLiteral("Reading aloud")); }
    Status ResumeSpeech() { return notAvailableYet(QStringLiteral("Reading aloud")); }
    void StopSpeech() { }
    bool IsPaused() const { return false; }
    bool IsIdle() const { return true; }
    bool IsSapiReady() const { return false; }
    bool IsRecording() const { return false; }
    qint64 SpeechElapsed() const { return 0; }
    void SetAutoMp3(bool) { }
    QStringList GetSpeechTexts() const { return {}; }
};

// Playing, encoding and decoding MP3 files.
class Mp3Tools
{
public:
    Status ShowPlayer() { return notAvailableYet(QStringLiteral("The MP3 player")); }
    Status EncodeWav(const QString &, const QString &)
    {
        return notAvailableYet(QStringLiteral("MP3 encoding"));
    }
    Status DecodeMp3(const QString &, const QString &)
    {
        return notAvailableYet(QStringLiteral("MP3 decoding"));
    }
};

// Exchange rates of the currency converter.
class Currency
{
public:
    Status RefreshRates() { return notAvailableYet(QStringLiteral("The currency converter")); }
};

} // namespace Dravik::Zelmar
