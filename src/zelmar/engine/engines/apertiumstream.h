#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The text format the Apertium programs read and write. We do the formatting
// ourselves instead of running Apertium's format filters, because those
// buffer until the end of their input and so cannot serve a warm pipeline.
namespace Dravik::Zelmar::ApertiumStream {

// One segment as stream text: the stream's special characters escaped, line
// breaks and formatting tags put into superblanks so they pass untranslated.
QString encodeSegment(const QString &segment);

// Several segments as one block: superblanks carrying the segment index sit
// between them, so the translation can be split again; each segment ends
// with a sentence break of our own, so no words move between segments.
QString encodeBlock(const QStringList &segments);

// The translated block split back into its segments, superblanks restored
// and escapes removed; nullopt when the separators did not come back exactly
// once each and in order (then the caller translates the segments one by one).
std::optional<QStringList> decodeBlock(const QString &output, int segmentCount);

// Removes what the engine adds on its own: unknown-word marks the source did
// not have, and spaces the engine leaves where it dropped or moved words.
QString tidy(const QString &source, const QString &translation);

} // namespace Dravik::Zelmar::ApertiumStream
