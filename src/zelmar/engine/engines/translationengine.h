#pragma once

#include "util/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
};

// The one-line error for a pair an engine cannot translate.
inline Error unsupportedPairError(const LanguagePair &pair, const QString &engineName)
{
    return makeError(Error::Unsupported,
        QStringLiteral("no engine can translate %1 to %2 (%3 has no such pair)")
            .arg(pair.from, pair.to, engineName));
}

} // namespace Dravik::Zelmar
