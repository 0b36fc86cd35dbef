#pragma once

#include "util/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace Dravik::Zelmar::Espeak {

// espeak-ng keeps one synthesiser per process: a synthesis holds this lock for
// as long as it runs. Looking voices up never takes it.
std::mutex &lock();

// Starts espeak-ng once (synchronous mode: samples come to a callback) and
// returns its sample rate, or why it cannot run. Once started it answers at
// once from any thread, also while a synthesis runs.
Result<int> initialise();

// The espeak-ng voice for an ISO 639-1 language code ("de", "pt-BR"), the
// best-ranked one whose language matches, else one of a regional form of the
// language; "" when no installed voice speaks it.
QString voiceForLanguage(const QString &code);

// Whether a voice of that name or identifier is installed.
bool voiceExists(const QString &voice);

// A word the synthesiser reached: where it starts in the samples, and its
// 1-based code-point position and length in the text.
struct WordMark
{
    qint64 frame = 0;
    int position = 0;
    int length = 0;
};

// Called for each piece of synthesised speech with its samples (mono, 16-bit)
// and the words that start in it. Returning false stops the synthesis.
using SpeechChunk = std::function<bool(const short *samples, int count, const QList<WordMark> &words)>;

// Synthesises text with a voice on the calling thread, holding the lock.
// Cancelled when a chunk returned false.
Status synthesize(const QString &text, const QString &voice, const SpeechChunk &chunk);

} // namespace Dravik::Zelmar::Espeak
