/*
 * Converts between Apertium's language codes and the ISO 639-1 codes used elsewhere, using one
 * fixed three-letter table and a reverse table derived from it on first use. Two-letter codes pass
 * through toIso unchanged and three-letter ones are looked up; anything else gives an empty
 * string. Serbo-Croatian ("sh") is treated as a macrolanguage whose variants and readable members
 * are Bosnian, Croatian and Serbian. A few languages also get English names of their own.
 */
#include "engine/engines/apertiumcodes.h"

#include <QHash>

namespace Dravik::Zelmar::ApertiumCodes {

namespace {

// The languages Apertium has pairs for, ISO 639-3 to ISO 639-1.
const QHash<QString, QString> &alpha3ToIso()
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe.
    static const QHash<QString, QString> table {
        { "afr", "af" },
        { "ara", "ar" },
        { "arg", "an" },
        { "bel", "be" },
        { "bos", "bs" },
        { "ben", "bn" },
        { "bre", "br" },
        { "bul", "bg" },
        { "cat", "ca" },
        { "ces", "cs" },
        { "cos", "co" },
        { "cym", "cy" },
        { "dan", "da" },
        { "deu", "de" },
        { "ell", "el" },
        { "eng", "en" },
        { "epo", "eo" },
        { "est", "et" },
        { "eus", "eu" },
        { "fao", "fo" },
        { "fas", "fa" },
        { "fin", "fi" },
        { "fra", "fr" },
        { "fry", "fy" },
        { "gla", "gd" },
        { "gle", "ga" },
        { "glg", "gl" },
        { "glv", "gv" },
        { "hbs", "sh" },
        { "heb", "he" },
        { "hin", "hi" },
        { "hrv", "hr" },
        { "hun", "hu" },
        { "hye", "hy" },
        { "ind", "id" },
        { "isl", "is" },
        { "ita", "it" },
        { "jpn", "ja" },
        { "kaz", "kk" },
        { "kir", "ky" },
        { "kor", "ko" },
        { "lat", "la" },
        { "lav", "lv" },
        { "lit", "lt" },
        { "ltz", "lb" },
        { "mkd", "mk" },
        { "mlt", "mt" },
        { "msa", "ms" },
        { "nld", "nl" },
        { "nno", "nn" },
        // Norwegian Bokmål is what the offered "Norwegian" means; Nynorsk keeps its own code.
        { "nob", "no" },
        { "nor", "no" },
        { "oci", "oc" },
        { "pol", "pl" },
        { "por", "pt" },
        { "ron", "ro" },
        { "rus", "ru" },
        { "sme", "se" },
        { "slk", "sk" },
        { "slv", "sl" },
        { "spa", "es" },
        { "sqi", "sq" },
        { "srd", "sc" },
        { "srp", "sr" },
        { "swe", "sv" },
        { "tat", "tt" },
        { "tur", "tr" },
        { "ukr", "uk" },
        { "urd", "ur" },
        { "uzb", "uz" },
        { "vie", "vi" },
        { "zho", "zh" },
        // Malaysian Malay, the Malay of Apertium's pairs.
        { "zlm", "ms" },
    };
    return table;
}

const QHash<QString, QString> &isoToAlpha3()
{
    // Built once by the immediately invoked lambda. With the rule below, toAlpha3("no") gives
    // "nob" rather than "nor", and toAlpha3("ms") gives "msa" rather than "zlm", whatever order
    // the hash iterates in.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> reverse;
        const auto &forward = alpha3ToIso();
        for (auto it = forward.begin(); it != forward.end(); ++it) {
            // Several Apertium codes can stand for one language ("nob", "nor"):
            // the first in alphabetical order answers, so the result is stable.
            if (!reverse.contains(it.value()) || it.key() < reverse.value(it.value()))
                reverse.insert(it.value(), it.key());
        }
        return reverse;
    }();
    return table;
}

bool isPlainCode(const QString &code)
{
    // Only two or three ASCII lower-case letters pass. Because toIso lowers its input first, "ENG"
    // is accepted, while "pt_BR", "en-GB" and any accented letter are not.
    if (code.size() < 2 || code.size() > 3)
        return false;
    for (QChar c : code) {
        if (c < u'a' || c > u'z')
            return false;
    }
    return true;
}

} // namespace

QString toIso(const QString &apertiumCode)
{
    const QString code = apertiumCode.toLower();
    if (!isPlainCode(code))
        return {};
    // Any plain two-letter code is returned as is, even one missing from the table ("xx" gives
    // "xx"). A three-letter code missing from the table gives an empty string.
    if (code.size() == 2)
        return code;
    return alpha3ToIso().value(code);
}

QString toAlpha3(const QString &isoCode)
{
    return isoToAlpha3().value(isoCode.toLower());
}

QString memberOf(const QString &apertiumCode, const QString &variant)
{
    // Only codes that resolve to "sh" have members. The variant is upper-cased, so memberOf("hbs",
    // "hr") gives "hr", while memberOf("spa", "HR") gives an empty string.
    if (toIso(apertiumCode) != QLatin1String("sh"))
        return {};
    static const QHash<QString, QString> members {
        { "HR", "hr" },
        { "SR", "sr" },
        { "BS", "bs" },
    };
    return members.value(variant.toUpper());
}

QStringList membersOf(const QString &isoCode)
{
    // Unlike toIso, this comparison is case-sensitive: "SH" gives an empty list.
    if (isoCode == QLatin1String("sh"))
        return { QStringLiteral("bs"), QStringLiteral("hr"), QStringLiteral("sr") };
    return {};
}

QString extraName(const QString &isoCode)
{
    static const QHash<QString, QString> names {
        { "sh", "Serbo-Croatian" },
        { "nn", "Norwegian Nynorsk" },
        { "sc", "Sardinian" },
        { "se", "Northern Sami" },
        { "oc", "Occitan" },
        { "eo", "Esperanto" },
    };
    return names.value(isoCode);
}

} // namespace Dravik::Zelmar::ApertiumCodes
