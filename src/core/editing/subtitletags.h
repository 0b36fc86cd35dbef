#pragma once

#include "subtitle/subtitleformat.h"

#include <QString>

#include <array>

namespace Dravik::Editing {

// The colour dialog's remembered colours: 17 RGB values (red in the low
// byte), 0 meaning an empty slot; entries 1 to 16 are the dialog's custom
// colours.
using TagColors = std::array<qint32, 17>;
using CustomColors = std::array<qint32, 16>;

// "<font color="rrggbb">" with the digits in lower case.
QString fontOpenTag(const QString &rrggbb);
QString fontCloseTag();
// "<name>" and "</name>".
QString openTag(const QString &name);
QString closeTag(const QString &name);

// The tags the Format menu writes around a selection in a text of a format:
// override blocks for SubStation Alpha ("{\i1}" and "{\i0}", "{\c&HBBGGRR&}"
// and "{\c}", which goes back to the style's colour), for WebVTT its own
// tags (a colour as the nearest of its colour classes, "<c.yellow>"), else
// the HTML-like tags above.
struct TagPair
{
    QString open;
    QString close;
};
// style: 'i', 'b' or 'u'.
TagPair styleTags(Subtitle::Format format, char style);
TagPair colorTags(Subtitle::Format format, const QString &rrggbb);
// The character that starts the format's markup: '{' for SubStation Alpha, else '<'.
QChar markupStart(Subtitle::Format format);

// A colour (red in the low byte) as six upper-case hex digits, red first.
QString colorDigits(qint32 rgb);

struct TaggedText
{
    QString text;
    int selStart = 0; // the whole tagged span
    int selEnd = 0;
};

// Puts open and close around the length characters from start.
TaggedText wrapSelection(
    const QString &text, int start, int length, const QString &open, const QString &close);

struct TagRemoval
{
    QString text;
    int spans = 0; // number of "<...>" spans cut out
};

// Cuts out every span from a "<" through the next ">" after it, across lines;
// a "<" with no ">" after it ends the removal. For SubStation Alpha the
// spans are its override blocks, "{" through "}".
TagRemoval removeAllTags(const QString &text, Subtitle::Format format = Subtitle::Format::Srt);
// The count the report shows: spans / 2, halves rounded to even.
int reportedTagCount(int spans);

// The dialog's custom colours from the remembered ones (entries 1 to 16,
// negative values by their absolute value).
CustomColors dialogCustomColors(const TagColors &colors);
// After the dialog's OK: entries 1 to 16 take the custom colours; a chosen
// colour that is not yet remembered goes into the first empty slot from 0 up,
// or into slot 16 when none is empty. Black is never stored, since 0 marks an
// empty slot.
void rememberChosenColor(TagColors &colors, const CustomColors &custom, qint32 chosen);

} // namespace Dravik::Editing
