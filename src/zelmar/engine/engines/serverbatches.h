#pragma once

#include "engine/engines/translationengine.h"
#include "util/result.h"

#include <QString>
#include <QStringList>

#include <functional>

// Shared by the server engines: segments as HTML, segments too long for one
// request split and joined again, and segments packed into requests.
namespace Dravik::Zelmar::ServerBatches {

// True when the segment holds a formatting tag.
bool hasTags(const QString &segment);

// The segment as HTML text: tags kept, other '<', '>' and '&' escaped, line
// breaks kept as they are.
QString toHtml(const QString &segment);
// Back from HTML: the entities a server writes turned into characters.
QString fromHtml(const QString &html);

// A text cut into pieces of at most `limit` (as `measure` counts) at line
// breaks, else sentence ends, else spaces, else anywhere; joiners[i] is the
// text that stood between pieces[i] and pieces[i + 1].
struct SplitText
{
    QStringList pieces;
    QStringList joiners;
};
SplitText splitToLimit(const QString &text, int limit, const std::function<int(const QString &)> &measure);

// Translates the segments in requests of at most maxPerRequest pieces whose
// sizes (as `measure` counts) add up to at most limit; a segment larger than
// the limit is split and joined again. Segments without words are not sent.
// `send` answers one request with as many translations as it got pieces.
using SendRequest = std::function<Result<QStringList>(const QStringList &pieces)>;
Result<QStringList> translateInRequests(const QStringList &segments, int limit, int maxPerRequest,
    const std::function<int(const QString &)> &measure, const SendRequest &send,
    const TranslateControl &control);

} // namespace Dravik::Zelmar::ServerBatches
