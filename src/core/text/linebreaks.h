#pragma once

#include <QString>

namespace Dravik::Text {

// The text with every CR LF and every lone CR as one LF, in one pass over
// the text (in place when the text is not shared). QString::replace moves the
// rest of the text once per shortened break, which takes minutes on a large
// file.
QString toLineFeeds(QString text);

// The text with every LF that no CR precedes as CR LF, in one pass.
QString toCrLf(QString text);

} // namespace Dravik::Text
