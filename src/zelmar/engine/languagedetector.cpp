/*
 * Detects a text's language by building a plain sample from its text lines and passing it as UTF-8
 * to the detection function of the dravik_detect module. The code that function writes is then
 * mapped to the program's codes.
 */
#include "engine/languagedetector.h"

#include "translation/subtitlelines.h"

#include "engine/lazylibrary.h"

#include <QRegularExpression>
#include <QStringList>

namespace Dravik::Zelmar {

namespace {

// CLD2 keeps a few old or Google-specific codes; the rest of the program speaks ISO 639-1.
QString toIso(const QString &cld2Code)
{
    // Unknown-language answers become "", which detectLanguage also turns into an unreliable
    // result.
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

using DetectFunction = void (*)(
    const char *utf8, int size, char *code, int codeSize, int *percent, int *textBytes, bool *reliable);

// CLD2 lives in the detection module, loaded with the first detection.
DetectFunction detectModule()
{
    static DetectFunction detect = nullptr;
    // Runs once: a missing module warns a single time, and every later detection returns an empty
    // result.
    static const bool opened = [] {
        QString why;
        const bool ok = openModule(
            QStringLiteral("dravik_detect"), { lazySymbol(detect, "dravikDetectLanguage") }, &why);
        if (!ok)
            qWarning("Language detection is not available: %s", qUtf8Printable(why));
        return ok;
    }();
    return opened ? detect : nullptr;
}

QString sampleOf(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>|\\{\\\\[^{}]*\\}"));
    const qsizetype limit = 64 * 1024; // plenty for a verdict; keeps long files quick
    QString sample;
    // At most twice the limit in characters is split into lines, so a large file is never split
    // whole. The sample stops at the first line that takes it past the limit.
    for (const QString &line : QStringView(text).left(limit * 2).toString().split(
             QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (!Translation::isTextLine(line))
            continue;
        QString plain = line;
        // Drops HTML-style tags and brace blocks such as "{\i1}", so markup is not scored as text.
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
    const DetectFunction detect = detectModule();
    if (!detect)
        return detection;
    // Zeroed so that fromLatin1 finds the end of a code written shorter than the buffer.
    char code[16] = {};
    int percent = 0;
    int textBytes = 0;
    bool reliable = false;
    detect(utf8.constData(), int(utf8.size()), code, int(sizeof code), &percent, &textBytes, &reliable);
    detection.code = toIso(QString::fromLatin1(code));
    detection.reliable = reliable && !detection.code.isEmpty();
    detection.percent = percent;
    detection.textBytes = textBytes;
    return detection;
}

} // namespace Dravik::Zelmar
