#pragma once

#include "engine/engines/translationengine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Dravik::Zelmar {

// How the current engine reaches a target language from a source language.
struct LanguageReach
{
    enum class Kind {
        Same, // the source itself
        Direct, // one step
        Steps, // through intermediate languages
        None, // no way with this engine
        Unknown, // a server engine: only the server knows
    };
    Kind kind = Kind::Unknown;
    QStringList path; // the codes from source to target, for Direct and Steps

    // The intermediate languages, for Steps.
    QStringList via() const { return path.size() > 2 ? path.mid(1, path.size() - 2) : QStringList(); }
};

// What an engine's offlineRoute() answer means for one pair.
LanguageReach reachOf(const LanguagePair &pair, const std::optional<QStringList> &route);

// The languages a window marks as out of reach: display positions with the
// tooltip for each. A window greys those flags and menu items and shows the
// tooltip; they stay selectable.
struct UnreachableLanguages
{
    QList<int> positions; // ascending
    QHash<int, QString> tooltips;
};

// The targets, by display position, that the engine cannot reach from the
// source; an empty source (automatic detection) counts as English. names
// are the display names by position, for the tooltips. A route function that
// answers nothing (a server engine) marks no language.
UnreachableLanguages unreachableLanguages(const QStringList &codesByPosition,
    const QStringList &namesByPosition, const QString &sourceCode,
    const std::function<std::optional<QStringList>(const LanguagePair &)> &route);

// The tooltip of an unreachable target: why, and how to reach it.
QString unreachableTooltip(const QString &targetName, const QString &sourceName);

} // namespace Dravik::Zelmar
