/*
 * Case-sensitive forward search and a replace-all built on it: replaceAll calls findForward again
 * just past each occurrence it replaced. It copies the gaps and the replacements into a new text
 * in one pass.
 */
#include "editing/findreplace.h"

namespace Dravik::Editing {

qsizetype findForward(QStringView text, QStringView what, qsizetype from)
{
    if (what.isEmpty() || from < 0 || from > text.size())
        return -1;
    return text.indexOf(what, from, Qt::CaseSensitive);
}

bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}

ReplaceAllResult replaceAll(const QString &text, const QString &find, const QString &replacement,
    qsizetype start, const std::function<bool()> &stop)
{
    ReplaceAllResult result;
    result.text = text;
    // An empty find text would match at every position, so it returns at once; a blank text also
    // comes back unchanged with count 0 and lastStart -1.
    if (find.isEmpty() || isBlank(text))
        return result;
    const qsizetype begin = std::clamp<qsizetype>(start, 0, text.size());
    // The new text is built once from the untouched pieces and the
    // replacements, instead of splicing the whole text at every occurrence.
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(begin));
    qsizetype at = begin;
    for (;;) {
        if (stop && stop())
            break;
        const qsizetype hit = findForward(text, find, at);
        if (hit < 0)
            break;
        out.append(QStringView(text).mid(at, hit - at));
        // Taken in out after the gap is copied, so it points into the new text: replacing "a" by
        // "xy" in "ba" gives lastStart 1.
        result.lastStart = out.size();
        out.append(replacement);
        ++result.count;
        at = hit + find.size();
    }
    // Nothing replaced, including a stop before the first hit, leaves result.text as the untouched
    // copy of text.
    if (result.count == 0)
        return result;
    out.append(QStringView(text).mid(at));
    result.text = out;
    return result;
}

} // namespace Dravik::Editing
