/*
 * Turns language codes into English names and builds the message shown when an engine lacks a
 * pair.
 */
#include "engine/engines/translationengine.h"

#include "engine/engines/apertiumcodes.h"
#include "engine/resourcestore.h"

namespace Dravik::Zelmar {

QString languageName(const QString &code)
{
    for (const LanguageRecord &record : ResourceStore::instance().languages()) {
        // Codes compare without case, so "EN" finds the "en" record; the first match wins.
        if (record.code.compare(code, Qt::CaseInsensitive) == 0)
            return record.englishName;
    }
    const QString extra = ApertiumCodes::extraName(code);
    // A code found in neither place is returned as it stands.
    return extra.isEmpty() ? code : extra;
}

Error unsupportedPairError(const LanguagePair &pair, const QString &engineName)
{
    const QString from = languageName(pair.from);
    const QString to = languageName(pair.to);
    // Any engine name other than "apertium" gets the server message, and in it any name other than
    // "apy" is shown as LibreTranslate.
    if (engineName == QLatin1String("apertium"))
        return makeError(Error::Unsupported,
            QStringLiteral("no engine can translate %1 to %2: the Apertium pairs on this computer have no "
                           "route between them; choose a server engine (APy or LibreTranslate) in "
                           "Translation settings")
                .arg(from, to));
    return makeError(Error::Unsupported,
        QStringLiteral("no engine can translate %1 to %2: the %3 server has no such pair; choose another "
                       "server or engine in Translation settings")
            .arg(from, to,
                engineName == QLatin1String("apy") ? QStringLiteral("APy")
                                                   : QStringLiteral("LibreTranslate")));
}

} // namespace Dravik::Zelmar
