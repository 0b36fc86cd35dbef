#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace Dravik::Translation {

// "film.srt" into German beside the source: "film [German].srt". Only the
// file name is changed: its base gets the language, its real extension (after
// the last dot, none for "notes" or ".profile") stays at the end.
QString documentOutputPath(const QString &sourcePath, const QString &displayName);

// In a folder job the output goes into a language folder beside the source:
// "dir/German/film.srt".
QString folderJobOutputPath(const QString &sourcePath, const QString &displayName);

// The n-th alternative name of a document output: "film[German]1.srt".
QString documentNumberedPath(const QString &sourcePath, const QString &displayName, int counter);

// The n-th alternative name in a folder job: "dir/German/film[1].srt".
QString folderJobNumberedPath(const QString &outputPath, const QString &sourcePath, int counter);

// The first of candidate(1), candidate(2), ... that does not exist.
QString firstFreePath(
    const std::function<QString(int)> &candidate, const std::function<bool(const QString &)> &exists);

// One target's part of a box translation into several languages.
struct TargetBlock
{
    QString displayName;
    QString text;
};

// Several targets of a box translation as one text: each block headed by
// "*** START i/N - Name ***", blocks separated by "*** END ***" lines.
QString joinTargetBlocks(const QList<TargetBlock> &blocks);

} // namespace Dravik::Translation
