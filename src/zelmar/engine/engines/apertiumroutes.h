#pragma once

#include "engine/engines/apertiummode.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Dravik::Zelmar {

// The routes through a set of Apertium modes: for each ordered pair of
// languages, the chain of modes with the fewest steps, at most maxSteps.
//
// Among routes of equal length the choice is fixed, so it never depends on
// the order of files in the modes folder:
//  1. fewer steps that serve a macrolanguage's standard ("English ->
//     Serbo-Croatian -> Macedonian" rather than through Croatian);
//  2. intermediate languages earlier in pivotPreference(), compared step by
//     step: Spanish, English, Catalan, French, Portuguese, Italian, Galician,
//     the languages of Apertium's largest and most worked-on pair families;
//     other languages after them, by code;
//  3. mode names in alphabetical order.
class ApertiumRoutes
{
public:
    // Quality falls with every step, and beyond three a translation is rarely
    // of use; longer routes are not offered.
    static constexpr int maxSteps = 3;

    ApertiumRoutes() = default;
    explicit ApertiumRoutes(QList<ApertiumMode> modes);

    const QList<ApertiumMode> &modes() const { return m_modes; }

    // The steps from one language to the other; empty when there is no route
    // within maxSteps, or when the two are the same language.
    QList<ApertiumMode> route(const QString &from, const QString &to) const;

    // Every language reachable from one language, with its route.
    QHash<QString, QList<ApertiumMode>> routesFrom(const QString &from) const;

    // The languages a route passes through, source first: en, sh, mk.
    static QStringList languagesOf(const QList<ApertiumMode> &route);

    static const QStringList &pivotPreference();

private:
    const QHash<QString, QList<ApertiumMode>> &cachedFrom(const QString &from) const;

    QList<ApertiumMode> m_modes;
    QHash<QString, QList<int>> m_outgoing; // source code -> indexes into m_modes
    mutable QHash<QString, QHash<QString, QList<ApertiumMode>>> m_cache; // by source code
};

} // namespace Dravik::Zelmar
