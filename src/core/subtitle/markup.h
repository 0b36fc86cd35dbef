#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace Dravik::Subtitle {

// A part of a text, from begin up to (not including) end.
struct Span
{
    qsizetype begin = 0;
    qsizetype end = 0;
};

// A text whose markup stands as placeholder tags ("<k0/>", "<k1/>", ...):
// the engines keep tags in place and never translate them, so the markup
// comes back exactly as it was, wherever the words around it move.
struct ProtectedText
{
    QString text;
    QStringList markup; // markup[i] stands behind placeholder i
};

// Replaces each span (in order, not overlapping) by a placeholder; spans that
// touch become one. Text that already looks like a placeholder is protected
// too, so it cannot be taken for one on the way back.
ProtectedText protectSpans(QStringView text, QList<Span> spans);

// The translation with the markup back in place of its placeholders. A
// placeholder the engine dropped comes back where a player still finds it:
// at the start when the markup began the text, else at the end; a repeated
// or closing placeholder tag is dropped.
QString restoreSpans(const QString &translated, const ProtectedText &source);

// True when the text holds a letter or digit outside its placeholders:
// something an engine can translate.
bool hasWords(QStringView protectedText);

} // namespace Dravik::Subtitle
