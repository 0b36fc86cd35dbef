/*
 * Runs one translation of a whole text through a supplied function. It then applies the target
 * language's Find/Replace pairs and, for a subtitle format, lets that format add its credit
 * entries. A TranslateCall carries the arguments in and the component's reports out, and the
 * reports are copied to the result before the text is checked. The other helpers read Find/Replace
 * pairs, spot empty texts, and build the stored section lengths.
 */
#include "translation/translatetext.h"

#include "localisation/languagefile.h"
#include "settings/ini.h"
#include "subtitle/formatregistry.h"

namespace Dravik::Translation {

TranslatedText translateText(const TranslateFunction &translate, const QString &text,
    const QString &targetCode, const QString &sourceCode, const TranslateTextOptions &options)
{
    TranslateCall call;
    call.text = text;
    call.targetCode = targetCode;
    call.sourceCode = sourceCode;
    call.noCache = options.noCache;
    const Subtitle::SubtitleFormat *format = Subtitle::formatOf(options.format);
    call.format = options.format;
    // Entry 1 is the notice, and entry 2 is the manual-edit entry when that option is on, so the
    // translated subtitles are numbered from 3 or from 2. Without a format, 0 is passed.
    call.nextNumber = format ? (options.manualEdit ? 3 : 2) : 0;

    TranslatedText result;
    QString translated = translate(call);
    result.sourceCode = call.sourceCode;
    result.errorText = call.errorText;
    result.infoText = call.infoText;
    result.cancelled = call.cancelled;
    result.engineNotes = call.engineNotes;
    result.bytes = call.bytes;
    // An empty translation returns the reports but no text, and no credits are added.
    if (translated.isEmpty())
        return result;

    translated = applyFindReplace(translated, options.findReplace);
    if (format) {
        Subtitle::CreditRequest credits;
        credits.notice = &options.notice;
        credits.sourceCode = call.sourceCode;
        credits.manualEdit = options.manualEdit;
        // The last time line and the next number come back from the component, so the download
        // entry starts after the latest subtitle and carries on the numbering.
        credits.lastTimeLine = call.lastTimeLine;
        credits.nextNumber = call.nextNumber;
        Subtitle::CreditedText credited = format->addCredits(translated, credits);
        translated = std::move(credited.text);
        result.headerLength = credited.headerLength;
        result.manualLength = credited.manualLength;
        result.trailerLength = credited.trailerLength;
    }
    result.text = translated;
    return result;
}

QString applyFindReplace(QString text, const FindReplaceList &pairs)
{
    // Pairs apply in order to the text so far, so (a, b) followed by (b, c) turns "a" into "c". An
    // empty Find ends the list.
    for (const auto &[find, replace] : pairs) {
        if (find.isEmpty())
            break;
        text.replace(find, replace, Qt::CaseSensitive);
    }
    return text;
}

FindReplaceList findReplaceList(const QString &languageFileText)
{
    FindReplaceList pairs;
    const Localisation::LanguageFile file(languageFileText);
    for (int n = 1;; ++n) {
        const QString find = file.value(QStringLiteral("[Find]"), n);
        if (find.isEmpty())
            break;
        pairs.append({ find, file.value(QStringLiteral("[Replace]"), n) });
    }
    return pairs;
}

bool holdsNoText(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace() && c != QChar(0) && c != QChar(0xFEFF))
            return false;
    }
    return true;
}

QString scrollDiffKey(const QString &sourcePathLabel)
{
    // Without a "/", lastIndexOf gives -1 and the whole label is kept. "dir/a b.srt" gives
    // "a_b.srt".
    QString name = sourcePathLabel.mid(sourcePathLabel.lastIndexOf(QLatin1Char('/')) + 1);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

QString scrollDiffValue(int headerLength, int trailerLength, int manualLength)
{
    return QStringLiteral("%1;%2;%3").arg(headerLength).arg(trailerLength).arg(manualLength);
}

} // namespace Dravik::Translation
