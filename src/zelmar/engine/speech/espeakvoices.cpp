/*
 * Wraps espeak-ng, which is opened only when first needed. initialise() loads the library, starts
 * it in synchronous mode, installs the sample callback, copies the voice list once, and publishes
 * the sample rate last. Voice lookups read that copied list without taking the synthesis lock.
 * synthesize() holds lock() for a whole run and points the global job at its chunk callback, so
 * onSynth can pass samples and word marks on. A chunk returning false marks the job cancelled, and
 * every later callback of that run then stops the synthesis.
 */
#include "engine/speech/espeakvoices.h"

#include "engine/lazylibrary.h"

#include <espeak-ng/speak_lib.h>

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <cstring>

namespace Dravik::Zelmar::Espeak {

namespace {

struct Installed
{
    QString name; // identifier, for espeak_SetVoiceByName
    QString language;
    // The priority byte from espeak-ng's voice list; among voices of equal rank, the lower number
    // is preferred.
    int priority = 0;
};

QList<Installed> &installedVoices()
{
    static QList<Installed> voices;
    return voices;
}

// The synthesis under way: the callback has no context of its own.
struct Job
{
    const SpeechChunk *chunk = nullptr;
    bool cancelled = false;
};
// Set only for the span of one espeak_Synth call, made while lock() is held.
Job *g_job = nullptr;

// Returning 1 tells espeak-ng to stop synthesising; returning 0 lets it go on.
int onSynth(short *samples, int count, espeak_EVENT *events)
{
    Job *job = g_job;
    // With no job, or after the chunk has already returned false, synthesis stops at once without
    // calling the chunk again.
    if (!job || job->cancelled)
        return 1;
    QList<WordMark> words;
    // The event array ends with an espeakEVENT_LIST_TERMINATED entry. Only word events with a
    // positive position and length are passed on.
    for (espeak_EVENT *event = events; event && event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        if (event->type == espeakEVENT_WORD && event->text_position > 0 && event->length > 0)
            words.append({ event->sample, event->text_position, event->length });
    }
    // A callback can come with no sample buffer. Its count is then forced to 0 and the chunk is
    // still called, with words only.
    if (!samples)
        count = 0;
    if (!(*job->chunk)(samples, count, words)) {
        job->cancelled = true;
        return 1;
    }
    return 0;
}

// espeak-ng and the sound libraries it pulls in are opened on the first
// reading, not at program start.
struct EspeakLibrary
{
    decltype(&::espeak_Initialize) espeak_Initialize = nullptr;
    decltype(&::espeak_SetSynthCallback) espeak_SetSynthCallback = nullptr;
    decltype(&::espeak_ListVoices) espeak_ListVoices = nullptr;
    decltype(&::espeak_SetVoiceByName) espeak_SetVoiceByName = nullptr;
    decltype(&::espeak_Synth) espeak_Synth = nullptr;
};

const EspeakLibrary *espeakLibrary(QString *why)
{
    static EspeakLibrary library;
    static QString failure;
    // Static initialisation: the library is opened on the first call, and success or failure is
    // kept for every later call.
    static const bool opened = openLazyLibrary(DRAVIK_ESPEAK_LIBRARY,
        {
            DRAVIK_LAZY_SYMBOL(library, espeak_Initialize),
            DRAVIK_LAZY_SYMBOL(library, espeak_SetSynthCallback),
            DRAVIK_LAZY_SYMBOL(library, espeak_ListVoices),
            DRAVIK_LAZY_SYMBOL(library, espeak_SetVoiceByName),
            DRAVIK_LAZY_SYMBOL(library, espeak_Synth),
        },
        &failure);
    if (!opened && why)
        *why = failure;
    return opened ? &library : nullptr;
}

QString languageBase(const QString &code)
{
    // "pt-br" gives "pt"; a code without '-' comes back whole.
    return code.section(QLatin1Char('-'), 0, 0);
}

} // namespace

std::mutex &lock()
{
    static std::mutex mutex;
    return mutex;
}

namespace {

// Held only while espeak-ng starts, never while it speaks: asking for a voice
// from the window must not wait for a reading that is held back by the window.
std::mutex &startLock()
{
    static std::mutex mutex;
    return mutex;
}

// The sample rate once espeak-ng runs; the voice list is complete and no
// longer changes from then on.
std::atomic<int> g_rate { 0 };

} // namespace

Result<int> initialise()
{
    // Double-checked start. The fast path reads the rate without a lock; the second check under
    // startLock keeps two threads from both starting espeak-ng.
    if (const int rate = g_rate.load(std::memory_order_acquire); rate > 0)
        return rate;
    std::lock_guard guard(startLock());
    if (const int rate = g_rate.load(std::memory_order_acquire); rate > 0)
        return rate;
    QString why;
    const EspeakLibrary *espeak = espeakLibrary(&why);
    if (!espeak)
        return makeError(Error::EngineMissing,
            QStringLiteral("The speech synthesiser espeak-ng is not installed (%1)").arg(why));
    // Pieces of 100 ms keep the first samples close to the start of a reading.
    const int result
        = espeak->espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    // espeak_Initialize returns the sample rate on success and a value of 0 or less otherwise.
    if (result <= 0)
        return makeError(Error::EngineMissing,
            QStringLiteral(
                "The speech synthesiser espeak-ng could not start (is espeak-ng-data installed?)"));
    espeak->espeak_SetSynthCallback(onSynth);
    const espeak_VOICE **list = espeak->espeak_ListVoices(nullptr);
    for (; list && *list; ++list) {
        const char *languages = (*list)->languages;
        // Each entry: one priority byte, a name, a zero; an empty name ends the list.
        while (languages && *languages) {
            const int priority = languages[0];
            const QString language = QString::fromUtf8(languages + 1).toLower();
            installedVoices().append({ QString::fromUtf8((*list)->identifier), language, priority });
            languages += std::strlen(languages + 1) + 2;
        }
    }
    // Stored only after the voice list is complete, with release order, so a thread that sees a
    // rate above 0 also sees the whole list.
    g_rate.store(result, std::memory_order_release);
    return result;
}

QString voiceForLanguage(const QString &code)
{
    if (!initialise())
        return {};
    // The code is normalised first: " PT_BR " becomes "pt-br".
    QString wanted = code.trimmed().toLower();
    wanted.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (wanted.isEmpty())
        return {};
    // Codes the voices spell differently.
    static const QHash<QString, QString> aliases {
        { QStringLiteral("no"), QStringLiteral("nb") },
        { QStringLiteral("iw"), QStringLiteral("he") },
        { QStringLiteral("zh-tw"), QStringLiteral("yue") },
        { QStringLiteral("tl"), QStringLiteral("fil") },
    };
    // Aliases replace only a whole normalised code: "no" becomes "nb", but "no-x" is left as it
    // is.
    wanted = aliases.value(wanted, wanted);

    const Installed *best = nullptr;
    int bestRank = 0;
    for (const Installed &voice : installedVoices()) {
        // Ranks for the wanted code "pt-br": 3 for a "pt-br" voice, 2 for a bare "pt" voice, 1 for
        // another region such as "pt-pt". Voices of rank 0 are skipped.
        int rank = 0;
        if (voice.language == wanted)
            rank = 3;
        else if (voice.language == languageBase(wanted))
            rank = 2;
        else if (languageBase(voice.language) == languageBase(wanted))
            rank = 1;
        if (rank == 0)
            continue;
        // A higher rank wins. Among equal ranks the lower priority number wins, and a full tie
        // keeps the voice found first.
        if (!best || rank > bestRank || (rank == bestRank && voice.priority < best->priority)) {
            best = &voice;
            bestRank = rank;
        }
    }
    // best points into the static list, which no longer changes once initialise() has succeeded.
    return best ? best->name : QString();
}

bool voiceExists(const QString &voice)
{
    if (voice.isEmpty() || !initialise())
        return false;
    for (const Installed &installed : installedVoices()) {
        // Matches the full identifier or its last path part, in any case: "gmw/en-US" is found by
        // "en-us".
        if (installed.name.compare(voice, Qt::CaseInsensitive) == 0
            || installed.name.section(QLatin1Char('/'), -1).compare(voice, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Status synthesize(const QString &text, const QString &voice, const SpeechChunk &chunk)
{
    const Result<int> rate = initialise();
    if (!rate)
        return rate.error();
    // Not null here: initialise() succeeded, so the library opened, and that result is kept for
    // later calls.
    const EspeakLibrary *espeak = espeakLibrary(nullptr);
    std::lock_guard guard(lock());
    // The voice is set under the lock, since espeak-ng keeps a single current voice for the
    // process.
    if (espeak->espeak_SetVoiceByName(voice.toUtf8().constData()) != EE_OK)
        return makeError(Error::NotFound, QStringLiteral("The voice \"%1\" could not be loaded").arg(voice));
    // job lives in this stack frame. g_job is cleared again before any return, so the callback
    // never sees it afterwards.
    Job job { &chunk, false };
    g_job = &job;
    const QByteArray utf8 = text.toUtf8();
    // The size counts the terminating zero. Positions are in characters, matching the word marks,
    // and espeakENDPAUSE adds a pause after the text.
    const espeak_ERROR result = espeak->espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0,
        POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
    g_job = nullptr;
    // Cancellation is checked first, so a stopped run reports Cancelled whatever espeak_Synth
    // returned.
    if (job.cancelled)
        return makeError(Error::Cancelled, QStringLiteral("The reading was stopped"));
    if (result != EE_OK)
        return makeError(Error::Unreadable, QStringLiteral("The speech synthesiser failed on this text"));
    return Done {};
}

} // namespace Dravik::Zelmar::Espeak
