#include "engine/languagedetector.h"

#include "translation/subtitlelines.h"

#include <QRegularExpression>
#include <QStringList>

// CLD2's header uses FILE without including <cstdio>.
#include <cstdio>
// clang-format off
#include <cld2/public/compact_lang_det.h>
// clang-format on

namespace Dravik::Zelmar {

namespace {

// CLD2 keeps a few old or Google-specific codes; the rest of the program speaks ISO 639-1.
QString toIso(const QString &cld2Code)
{
    if (cld2Code == QLatin1String("un") || cld2Code == QLatin1String("xx"))
        return {};
    if (cld2Code == QLatin1String("iw"))
        return QStringLiteral("he");
    if (cld2Code == QLatin1String("jw"))
        return QStringLiteral("jv");
    if (cld2Code == QLatin1String("zh-Hant"))
        return QStringLiteral("zh-TW");
    if (cld2Code == QLatin1String("nb") || cld2Code == QLatin1String("nn"))
        return QStringLiteral("no");
    if (cld2Code == QLatin1String("fil"))
        return QStringLiteral("tl");
    return cld2Code;
}

QString sampleOf(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>|\\{\\\\[^{}]*\\}"));
    const qsizetype limit = 64 * 1024; // plenty for a verdict; keeps long files quick
    QString sample;
    for (const QString &line : QStringView(text).left(limit * 2).toString().split(
             QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (!Translation::isTextLine(line))
            continue;
        QString plain = line;
        plain.remove(tag);
        sample += plain + QLatin1Char('\n');
        if (sample.size() > limit)
            break;
    }
    return sample;
}

} // namespace

Detection detectLanguage(const QString &text)
{
    Detection detection;
    const QByteArray utf8 = sampleOf(text).toUtf8();
    if (utf8.trimmed().isEmpty())
        return detection;
    CLD2::Language languages[3];
    int percents[3] = { 0, 0, 0 };
    int textBytes = 0;
    bool reliable = false;
    const CLD2::Language best = CLD2::ExtDetectLanguageSummary(
        utf8.constData(), int(utf8.size()), true, languages, percents, &textBytes, &reliable);
    detection.code = toIso(QString::fromLatin1(CLD2::LanguageCode(best)));
    detection.reliable = reliable && !detection.code.isEmpty();
    detection.percent = percents[0];
    detection.textBytes = textBytes;
    return detection;
}

} // namespace Dravik::Zelmar
