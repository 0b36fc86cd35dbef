#pragma once

#include "subtitle/subtitleformat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The one place that knows which subtitle formats there are. Every question
// "is this a subtitle, and of which kind" is asked here.
namespace Dravik::Subtitle {

// Every format, in the order dialogs list them.
QList<const SubtitleFormat *> allFormats();

// The format of an id; nullptr for plain text.
const SubtitleFormat *formatOf(Format format);

// The format a file's name says; nullptr for anything else (plain text). An
// SRT file is any whose lower-cased name ends in "srt"; the other formats
// need their dot (".vtt", ".ass", ".ssa").
const SubtitleFormat *formatForPath(const QString &path);

// The format of a file from its name and the start of its text: a subtitle
// file whose text plainly is another subtitle format (a WebVTT file saved as
// .srt) is read as what it is; other files go by their name.
Format detectFormat(const QString &path, QStringView head);

// formatForPath's answer as an id.
Format formatIdForPath(const QString &path);

bool isSubtitlePath(const QString &path);

// The extensions of every format, lower case without the dot, in order.
QStringList subtitleExtensions();

// "*.srt *.vtt *.ass *.ssa": the subtitle files a file dialog lists.
QString fileDialogPatterns();

// True for a file a folder job takes: extension "txt" or "srt" by the end of
// the name ("xsrt" too), another subtitle extension by its dot and letters
// (".vtt"), and "" any subtitle file of any format.
bool folderJobTakes(const QString &path, const QString &extension);

// A format's id from one of its extensions ("ssa"); PlainText for others.
Format formatForExtension(const QString &extension);

} // namespace Dravik::Subtitle
