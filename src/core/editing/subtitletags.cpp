/*
 * Builds and strips the markup that styles subtitle text: open and close tags for one-letter
 * styles and for colours in each format's syntax, wrapping a selection in a pair, and removing
 * every tag. Colours travel as RRGGBB hex strings, and colorDigits turns a packed integer into
 * one. The last two functions move the custom colours between the stored list and a colour dialog,
 * then store the colour the user chose.
 */
#include "editing/subtitletags.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Dravik::Editing {

QString fontOpenTag(const QString &rrggbb)
{
    return QStringLiteral("<font color=\"%1\">").arg(rrggbb.toLower());
}

QString fontCloseTag()
{
    return QStringLiteral("</font>");
}

QString openTag(const QString &name)
{
    return u'<' + name + u'>';
}

QString closeTag(const QString &name)
{
    return QStringLiteral("</") + name + u'>';
}

QString colorDigits(qint32 rgb)
{
    const auto part = [rgb](int shift) {
        return QStringLiteral("%1").arg((quint32(rgb) >> shift) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    };
    // The low byte comes first: 0x00332211 gives "112233".
    return part(0) + part(8) + part(16);
}

TaggedText wrapSelection(
    const QString &text, int start, int length, const QString &open, const QString &close)
{
    const int s = std::clamp(start, 0, int(text.size()));
    const int n = std::clamp(length, 0, int(text.size()) - s);
    TaggedText result;
    result.text.reserve(text.size() + open.size() + close.size());
    result.text.append(QStringView(text).left(s));
    result.text.append(open);
    result.text.append(QStringView(text).mid(s, n));
    result.text.append(close);
    result.text.append(QStringView(text).mid(s + n));
    result.selStart = s;
    // The selection spans the wrapped text with both tags: wrapping 3 characters at 2 in <b> and
    // </b> gives 2 to 12.
    result.selEnd = s + n + int(open.size() + close.size());
    return result;
}

TagPair styleTags(Subtitle::Format format, char style)
{
    const QString name(QLatin1Char { style });
    // SubStation Alpha switches a style with override codes, so style 'i' gives {\i1} and {\i0};
    // the other formats get <i> and </i>.
    if (format == Subtitle::Format::Ass)
        return { QStringLiteral("{\\") + name + QStringLiteral("1}"),
            QStringLiteral("{\\") + name + QStringLiteral("0}") };
    return { openTag(name), closeTag(name) };
}

TagPair colorTags(Subtitle::Format format, const QString &rrggbb)
{
    const QString digits = rrggbb.toUpper();
    if (format == Subtitle::Format::Ass)
        return { QStringLiteral("{\\c&H") + digits.mid(4, 2) + digits.mid(2, 2) + digits.left(2)
                + QStringLiteral("&}"),
            QStringLiteral("{\\c}") };
    if (format == Subtitle::Format::WebVtt) {
        // The colour classes every WebVTT player knows without a style sheet.
        static const struct
        {
            const char *name;
            int red, green, blue;
        } classes[] = { { "white", 255, 255, 255 }, { "lime", 0, 255, 0 }, { "cyan", 0, 255, 255 },
            { "red", 255, 0, 0 }, { "yellow", 255, 255, 0 }, { "magenta", 255, 0, 255 },
            { "blue", 0, 0, 255 }, { "black", 0, 0, 0 } };
        const int red = digits.left(2).toInt(nullptr, 16);
        const int green = digits.mid(2, 2).toInt(nullptr, 16);
        const int blue = digits.mid(4, 2).toInt(nullptr, 16);
        const char *nearest = classes[0].name;
        int best = INT_MAX;
        // The class with the least squared RGB distance wins, and a tie keeps the earlier entry.
        // FF8000 gives yellow at 16129 over red at 16384.
        for (const auto &c : classes) {
            const int distance = (c.red - red) * (c.red - red) + (c.green - green) * (c.green - green)
                + (c.blue - blue) * (c.blue - blue);
            if (distance < best) {
                best = distance;
                nearest = c.name;
            }
        }
        return { QStringLiteral("<c.") + QLatin1String(nearest) + u'>', QStringLiteral("</c>") };
    }
    return { fontOpenTag(rrggbb), fontCloseTag() };
}

QChar markupStart(Subtitle::Format format)
{
    return format == Subtitle::Format::Ass ? u'{' : u'<';
}

TagRemoval removeAllTags(const QString &text, Subtitle::Format format)
{
    const QChar start = markupStart(format);
    const QChar end = format == Subtitle::Format::Ass ? u'}' : u'>';
    TagRemoval result;
    result.text.reserve(text.size());
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = text.indexOf(start, at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(end, open + 1);
        // A start sign with no end sign after it ends the scan, and the rest is kept as it is;
        // each span removed is counted.
        if (close < 0)
            break;
        result.text.append(QStringView(text).mid(at, open - at));
        ++result.spans;
        at = close + 1;
    }
    result.text.append(QStringView(text).mid(at));
    return result;
}

int reportedTagCount(int spans)
{
    const int half = spans / 2;
    if (spans % 2 == 0)
        return half;
    // Even counts are halved; for an odd count an odd half goes up by one: 5 spans give 2, 7 give
    // 4.
    return half % 2 == 0 ? half : half + 1;
}

CustomColors dialogCustomColors(const TagColors &colors)
{
    CustomColors custom {};
    // Slot 0 of colors is left out; each value passed on is its absolute value with bit 31
    // cleared.
    for (std::size_t k = 0; k < custom.size(); ++k)
        custom[k] = qint32(std::abs(qint64(colors[k + 1])) & 0x7FFFFFFF);
    return custom;
}

void rememberChosenColor(TagColors &colors, const CustomColors &custom, qint32 chosen)
{
    // The dialog's colours go back into slots 1 onward before chosen is looked up, so changes made
    // in the dialog are kept.
    std::copy(custom.begin(), custom.end(), colors.begin() + 1);
    if (chosen == 0)
        return;
    // A colour already held, in any slot, is not stored a second time.
    if (std::find(colors.begin(), colors.end(), chosen) != colors.end())
        return;
    // It takes the first slot holding 0, which may be slot 0; when none is free it overwrites slot
    // 16.
    const auto empty = std::find(colors.begin(), colors.end(), 0);
    if (empty != colors.end())
        *empty = chosen;
    else
        colors[16] = chosen;
}

} // namespace Dravik::Editing
