/*
 * Keeps one instance of each subtitle format and answers every question about which format a file
 * is, walking them in the fixed order SRT, WebVTT, ASS. formatForPath does the core lookup by file
 * name. detectFormat, formatIdForPath and isSubtitlePath build on its answer, and the dialog and
 * folder helpers gather each format's extension list. A nullptr from the lookups means plain text,
 * which the id-returning functions turn into Format::PlainText.
 */
#include "subtitle/formatregistry.h"

#include "subtitle/assformat.h"
#include "subtitle/srtformat.h"
#include "subtitle/webvttformat.h"

namespace Dravik::Subtitle {

namespace {

// The formats hold no state. allFormats hands out their addresses, which stay valid for the whole
// run.
const SrtFormat srt;
const WebVttFormat webVtt;
const AssFormat ass;

} // namespace

QList<const SubtitleFormat *> allFormats()
{
    // This order decides ties: each lookup below returns the first format that matches.
    return { &srt, &webVtt, &ass };
}

const SubtitleFormat *formatOf(Format format)
{
    for (const SubtitleFormat *candidate : allFormats()) {
        if (candidate->id() == format)
            return candidate;
    }
    return nullptr;
}

const SubtitleFormat *formatForPath(const QString &path)
{
    const QString lower = path.toLower();
    // SRT keeps its old rule: the name ends in the three letters.
    if (lower.endsWith(QLatin1String("srt")))
        return &srt;
    // Outside the SRT rule, a name must hold the dot. "a.vtt" matches "vtt", but "avtt" matches
    // nothing.
    for (const SubtitleFormat *format : allFormats()) {
        for (const QString &extension : format->extensions()) {
            if (lower.endsWith(u'.' + extension))
                return format;
        }
    }
    return nullptr;
}

Format detectFormat(const QString &path, QStringView head)
{
    const SubtitleFormat *named = formatForPath(path);
    // A name that no format claims is plain text, whatever its head looks like. The content is
    // never consulted.
    if (!named)
        return Format::PlainText;
    if (named->recognises(head))
        return named->id();
    // If the named format does not recognise the head, the first other format that does wins. For
    // example, a .srt file whose head WebVttFormat recognises comes back as WebVtt. If no format
    // recognises it, the name decides.
    for (const SubtitleFormat *format : allFormats()) {
        if (format != named && format->recognises(head))
            return format->id();
    }
    return named->id();
}

Format formatIdForPath(const QString &path)
{
    const SubtitleFormat *format = formatForPath(path);
    return format ? format->id() : Format::PlainText;
}

bool isSubtitlePath(const QString &path)
{
    return formatForPath(path) != nullptr;
}

QStringList subtitleExtensions()
{
    QStringList extensions;
    for (const SubtitleFormat *format : allFormats())
        extensions += format->extensions();
    return extensions;
}

QString fileDialogPatterns()
{
    QStringList patterns;
    for (const QString &extension : subtitleExtensions())
        patterns << QStringLiteral("*.") + extension;
    return patterns.join(u' ');
}

bool folderJobTakes(const QString &path, const QString &extension)
{
    if (extension.isEmpty())
        return isSubtitlePath(path);
    const QString lower = path.toLower();
    // "txt" and "srt" match by the end of the name alone, so "notes.txt" is taken even though
    // formatForPath treats it as plain text.
    if (extension == QLatin1String("srt") || extension == QLatin1String("txt"))
        return lower.endsWith(extension);
    return lower.endsWith(u'.' + extension);
}

Format formatForExtension(const QString &extension)
{
    // Only the input is lower-cased. It is compared with each format's extensions exactly as they
    // are listed.
    const QString lower = extension.toLower();
    for (const SubtitleFormat *format : allFormats()) {
        if (format->extensions().contains(lower))
            return format->id();
    }
    return Format::PlainText;
}

} // namespace Dravik::Subtitle
