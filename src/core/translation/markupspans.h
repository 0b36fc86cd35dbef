#pragma once

#include <QList>
#include <QStringView>

namespace Dravik::Translation {

// A run of a text that is markup, not words.
struct MarkupSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
};

// The parts of a text a translation must give back byte for byte and in
// their place among the words, in order and not overlapping:
// - HTML-like tags: <i>, </font>, <font color="#ff0000">;
// - brace blocks on one line, without nested braces: the override blocks
//   players hide and act on ({\an8}, {\pos(142,120)}, {\clip(1,m 50 0 l 100 0)});
// - a drawing: from a block that sets a non-zero drawing scale ({\p1})
//   through the next block that ends it ({\p0}), or to the end of the text,
//   since the drawing commands between them are no words either.
QList<MarkupSpan> markupSpans(QStringView text);

} // namespace Dravik::Translation
