#pragma once

#include "util/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Dravik::Zelmar {

// A language pair in ISO 639-1 codes ("en", "es").
struct LanguagePair
{
    QString from;
    QString to;
    friend bool operator==(const LanguagePair &, const LanguagePair &) = default;
};

// How a running translation talks back to its caller.
struct TranslateControl
{
    // Polled while the engine waits; true stops the work with Error::Cancelled.
    std::function<bool()> cancelled;
    // Segments done so far out of the total.
    std::function<void(int done, int total)> progress;
    // One-line notes for the caller (a pivot language used, a server's answer).
    std::function<void(const QString &info)> info;
    // Lines for a job log: which engine translated what, and every retry.
    std::function<void(const QString &note)> route;
};

// One machine-translation engine. Segments are translated independently and
// come back in the same number and order; a segment may hold line breaks (LF)
// and formatting tags (<i>, <b>, <u>, <font ...>), which survive.
//
// translate() blocks its caller but keeps the Qt event loop turning while it
// waits (a local QEventLoop), so windows stay alive; it returns Error::Cancelled
// promptly once control.cancelled() turns true.
class TranslationEngine
{
public:
    virtual ~TranslationEngine() = default;

    // "apertium", "apy", "libretranslate".
    virtual QString name() const = 0;

    // The pairs this engine can translate directly.
    virtual Result<QList<LanguagePair>> pairs() = 0;

    // True when translate() accepts the pair, directly or through an
    // intermediate language.
    virtual Result<bool> supports(const LanguagePair &pair)
    {
        auto all = pairs();
        if (!all)
            return all.error();
        return all->contains(pair);
    }

    virtual Result<QStringList> translate(
        const LanguagePair &pair, const QStringList &segments, const TranslateControl &control)
        = 0;

    // The languages the engine passes through from pair.from to pair.to, both
    // included (["en", "es"] directly, ["en", "sh", "mk"] in two steps); an
    // empty list when it has no way. Nothing when it cannot tell without asking
    // a server: server engines answer only when asked to translate.
    virtual std::optional<QStringList> offlineRoute(const LanguagePair &pair)
    {
        Q_UNUSED(pair);
        return std::nullopt;
    }
};

// The one-line error for a pair an engine cannot translate: both languages
// by name, and what would translate them.
Error unsupportedPairError(const LanguagePair &pair, const QString &engineName);

// The English name of a language code: the offered languages' names, then the
// few languages Apertium routes pass through ("sh": Serbo-Croatian), else the code.
QString languageName(const QString &code);

} // namespace Dravik::Zelmar
