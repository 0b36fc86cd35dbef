/*
 * Classifies the route an engine gives for a language pair. For one source, it lists the display
 * positions the engine cannot reach, each with its tooltip.
 */
#include "engine/languagereach.h"

namespace Dravik::Zelmar {

LanguageReach reachOf(const LanguagePair &pair, const std::optional<QStringList> &route)
{
    if (pair.from == pair.to)
        return { LanguageReach::Kind::Same, { pair.from } };
    // No route means only a server can tell. A route of fewer than two codes, such as an empty
    // list, means there is no way.
    if (!route)
        return { LanguageReach::Kind::Unknown, {} };
    if (route->size() < 2)
        return { LanguageReach::Kind::None, {} };
    // Two codes are one step; ["en","eo","de"] is Steps via "eo".
    return { route->size() == 2 ? LanguageReach::Kind::Direct : LanguageReach::Kind::Steps, *route };
}

QString unreachableTooltip(const QString &targetName, const QString &sourceName)
{
    // The source name fills %1 and the target name fills %2, the reverse of the parameter order.
    return QStringLiteral("The Apertium pairs on this computer cannot translate %1 into %2. To translate "
                          "into %2, choose a server engine (APy or LibreTranslate) in Translation settings.")
        .arg(sourceName, targetName);
}

UnreachableLanguages unreachableLanguages(const QStringList &codesByPosition,
    const QStringList &namesByPosition, const QString &sourceCode,
    const std::function<std::optional<QStringList>(const LanguagePair &)> &route)
{
    const QString source = sourceCode.isEmpty() ? QStringLiteral("en") : sourceCode;
    qsizetype sourcePosition = codesByPosition.indexOf(source);
    const QString sourceName = sourcePosition >= 0 && sourcePosition < namesByPosition.size()
        ? namesByPosition.at(sourcePosition)
        : languageName(source);

    UnreachableLanguages result;
    for (int position = 0; position < codesByPosition.size(); ++position) {
        const LanguagePair pair { source, codesByPosition.at(position) };
        // The route is not asked for the source itself. Only None is marked: Unknown and every
        // found path leave a position clear, and positions come out ascending because the loop
        // runs in display order.
        const LanguageReach reach = reachOf(pair, pair.from == pair.to ? std::nullopt : route(pair));
        if (reach.kind != LanguageReach::Kind::None)
            continue;
        const QString name
            = position < namesByPosition.size() ? namesByPosition.at(position) : languageName(pair.to);
        result.positions.append(position);
        result.tooltips.insert(position, unreachableTooltip(name, sourceName));
    }
    return result;
}

} // namespace Dravik::Zelmar
