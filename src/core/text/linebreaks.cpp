/*
 * Normalises the line breaks of a QString in either direction, each in linear passes, and returns
 * the argument unchanged when it holds nothing to change.
 */
#include "text/linebreaks.h"

namespace Dravik::Text {

QString toLineFeeds(QString text)
{
    const qsizetype size = text.size();
    const qsizetype first = text.indexOf(u'\r');
    if (first < 0)
        return text;
    QChar *data = text.data();
    qsizetype out = first;
    // Compacting in place is possible because out never passes in: a CR LF reads two units and
    // writes one. Example: "a\r\nb\rc" (6 units) becomes "a\nb\nc" (5).
    for (qsizetype in = first; in < size; ++in) {
        if (data[in] == u'\r') {
            data[out++] = u'\n';
            if (in + 1 < size && data[in + 1] == u'\n')
                ++in;
        } else {
            data[out++] = data[in];
        }
    }
    text.truncate(out);
    return text;
}

QString toCrLf(QString text)
{
    const qsizetype size = text.size();
    qsizetype added = 0;
    const QChar *in = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] == u'\n' && (i == 0 || in[i - 1] != u'\r'))
            ++added;
    }
    if (added == 0)
        return text;
    // The first pass counted the insertions, so the result is allocated once at its exact size.
    QString result(size + added, Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] == u'\n' && (i == 0 || in[i - 1] != u'\r'))
            *out++ = u'\r';
        *out++ = in[i];
    }
    return result;
}

} // namespace Dravik::Text
