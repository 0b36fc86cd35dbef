#include "translation/translatetext.h"

#include "localisation/languagefile.h"

namespace Dravik::Translation {

TranslatedText translateText(const TranslateFunction &translate, const QString &text,
    const QString &targetCode, const QString &sourceCode, const TranslateTextOptions &options)
{
    TranslateCall call;
    call.text = text;
    call.targetCode = targetCode;
    call.sourceCode = sourceCode;
    call.noCache = options.noCache;
    call.nextNumber = options.isSubtitle ? (options.manualEdit ? 3 : 2) : 0;

    TranslatedText result;
    QString translated = translate(call);
    result.sourceCode = call.sourceCode;
    result.errorText = call.errorText;
    result.infoText = call.infoText;
    result.cancelled = call.cancelled;
    result.engineNotes = call.engineNotes;
    if (translated.isEmpty())
        return result;

    translated = applyFindReplace(translated, options.findReplace);
    if (options.isSubtitle) {
        const QString header = translationNoticeEntry(options.notice, call.sourceCode);
        result.headerLength = int(header.size());
        QString manual;
        if (options.manualEdit) {
            manual = manualEditEntry(options.notice);
            result.manualLength = int(manual.size());
        }
        translated = header + manual + translated;
        if (!call.lastTimeLine.isEmpty()) {
            if (const std::optional<QString> trailer
                = downloadNoticeEntry(options.notice, call.lastTimeLine, call.nextNumber)) {
                while (translated.endsWith(QLatin1String("\r\n")))
                    translated.chop(2);
                translated += *trailer;
                result.trailerLength = int(trailer->size());
            }
        }
    }
    result.text = translated;
    return result;
}

QString applyFindReplace(QString text, const FindReplaceList &pairs)
{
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

bool isSubtitlePath(const QString &path)
{
    return path.toLower().endsWith(QLatin1String("srt"));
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
    QString name = sourcePathLabel.mid(sourcePathLabel.lastIndexOf(QLatin1Char('/')) + 1);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

QString scrollDiffValue(int headerLength, int trailerLength, int manualLength)
{
    return QStringLiteral("%1;%2;%3").arg(headerLength).arg(trailerLength).arg(manualLength);
}

} // namespace Dravik::Translation
