#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Dravik::Speaking {

// A run of UTF-16 code units in a text: what a text box selects.
struct TextSpan
{
    int start = 0;
    int length = 0;
    bool operator==(const TextSpan &) const = default;
};

// Maps the character positions a synthesiser reports (counted in Unicode code
// points, so a character outside the basic plane is one) to the UTF-16
// offsets of the text, line breaks counted as they stand (CR LF is two).
class CodePointIndex
{
public:
    explicit CodePointIndex(const QString &text);

    // The span of the word reported at a 1-based code-point position with a
    // length in code points. None for the position-0, length-0 reports made at
    // pauses and for positions outside the text; a length running past the end
    // is cut at the end.
    std::optional<TextSpan> wordSpan(int position, int length) const;

    int codePoints() const { return int(m_offsets.size()) - 1; }

private:
    QList<int> m_offsets; // UTF-16 offset of each code point, then the text's length
};

} // namespace Dravik::Speaking
