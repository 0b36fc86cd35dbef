/*
 * Builds a table of the UTF-16 offset where each code point starts, plus the text's length, so a
 * synthesiser's code-point positions turn into text box selections by two lookups. A surrogate
 * pair is one code point; any other unit, a lone surrogate included, is one on its own.
 */
#include "speech/textpositions.h"

namespace Dravik::Speaking {

CodePointIndex::CodePointIndex(const QString &text)
{
    m_offsets.reserve(text.size() + 1);
    for (int i = 0; i < text.size(); ++i) {
        m_offsets.append(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    m_offsets.append(int(text.size()));
}

std::optional<TextSpan> CodePointIndex::wordSpan(int position, int length) const
{
    if (position < 1 || length < 1 || position > codePoints())
        return std::nullopt;
    const int first = position - 1;
    const int end = qMin(first + length, codePoints());
    // For "a😀b" the offsets are {0, 1, 3, 4}; position 2, length 5 gives first 1, end 3, so the
    // span starts at 1 and is 3 units long.
    return TextSpan { m_offsets.at(first), m_offsets.at(end) - m_offsets.at(first) };
}

} // namespace Dravik::Speaking
