#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace Dravik::Editing {

// Case-sensitive search: the 0-based position of the first occurrence of what
// at or after from, -1 when there is none (or what is empty).
qsizetype findForward(QStringView text, QStringView what, qsizetype from);

// True for a text that is empty or holds only blanks and line breaks.
bool isBlank(QStringView text);

struct ReplaceAllResult
{
    QString text; // the text after the run (unchanged when count is 0)
    int count = 0;
    qsizetype lastStart = -1; // where the last replacement stands in text, -1 when none
};

// Replaces every occurrence of find from start on, continuing right after each
// inserted replacement, so a replacement that contains the find text never
// loops. A blank text is left as it is. stop is asked before each occurrence;
// true ends the run with what was replaced so far.
ReplaceAllResult replaceAll(const QString &text, const QString &find, const QString &replacement,
    qsizetype start, const std::function<bool()> &stop = {});

} // namespace Dravik::Editing
