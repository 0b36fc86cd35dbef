/*
 * Picks, for a source language, the preferred chain of Apertium modes to each language it can
 * reach. The constructor indexes the modes by source code. cachedFrom() tries every simple path of
 * up to maxSteps steps from the source and keeps, for each target, the path that preferred() ranks
 * first. It copies the winners into a table cached by source, so route() and routesFrom() compute
 * it once per source. pivotRank() and memberSteps() supply the tie rules used by preferred().
 */
#include "engine/engines/apertiumroutes.h"

#include <QSet>

namespace Dravik::Zelmar {

namespace {

int pivotRank(const QString &code)
{
    const qsizetype index = ApertiumRoutes::pivotPreference().indexOf(code);
    // Languages not in the list share one rank after all the listed ones: with seven listed, "eo"
    // gets 7, and preferred() then orders such languages by code.
    return index < 0 ? int(ApertiumRoutes::pivotPreference().size()) : int(index);
}

int memberSteps(const QList<const ApertiumMode *> &steps)
{
    return int(std::count_if(steps.begin(), steps.end(), [](const ApertiumMode *m) { return m->member; }));
}

// True when route a is to be taken before route b; both lead to the same language.
bool preferred(const QList<const ApertiumMode *> &a, const QList<const ApertiumMode *> &b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    const int membersA = memberSteps(a);
    const int membersB = memberSteps(b);
    if (membersA != membersB)
        return membersA < membersB;
    // Compares the intermediate languages (the target of every step but the last) at the first
    // position where they differ: en→es→X beats en→fr→X because es ranks 0 and fr 3.
    for (qsizetype i = 0; i + 1 < a.size(); ++i) {
        const QString &pivotA = a.at(i)->targetCode;
        const QString &pivotB = b.at(i)->targetCode;
        if (pivotA == pivotB)
            continue;
        const int rankA = pivotRank(pivotA);
        const int rankB = pivotRank(pivotB);
        if (rankA != rankB)
            return rankA < rankB;
        return pivotA < pivotB;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i)->name != b.at(i)->name)
            return a.at(i)->name < b.at(i)->name;
    }
    // Identical routes are not preferred, so the route found first stays.
    return false;
}

} // namespace

ApertiumRoutes::ApertiumRoutes(QList<ApertiumMode> modes)
    : m_modes(std::move(modes))
{
    // Modes are indexed by position in m_modes, which no method changes afterwards.
    for (int i = 0; i < m_modes.size(); ++i)
        m_outgoing[m_modes.at(i).sourceCode].append(i);
}

const QStringList &ApertiumRoutes::pivotPreference()
{
    static const QStringList order { QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("ca"),
        QStringLiteral("fr"), QStringLiteral("pt"), QStringLiteral("it"), QStringLiteral("gl") };
    return order;
}

const QHash<QString, QList<ApertiumMode>> &ApertiumRoutes::cachedFrom(const QString &from) const
{
    const auto cached = m_cache.constFind(from);
    if (cached != m_cache.cend())
        return *cached;

    // Every simple path of up to maxSteps steps; the graph is small (tens of
    // languages, a few hundred modes), so trying them all is quick and makes
    // the tie rules plain.
    QHash<QString, QList<const ApertiumMode *>> best;
    QList<const ApertiumMode *> path;
    // The source counts as visited, so no path returns to it.
    QSet<QString> visited { from };
    std::function<void(const QString &)> walk = [&](const QString &at) {
        for (int index : m_outgoing.value(at)) {
            const ApertiumMode &mode = m_modes.at(index);
            // Skipping languages already on the path keeps every path simple.
            if (visited.contains(mode.targetCode))
                continue;
            path.append(&mode);
            auto found = best.find(mode.targetCode);
            if (found == best.end())
                best.insert(mode.targetCode, path);
            else if (preferred(path, *found))
                *found = path;
            // A path is extended only while it is shorter than maxSteps.
            if (path.size() < maxSteps) {
                visited.insert(mode.targetCode);
                walk(mode.targetCode);
                visited.remove(mode.targetCode);
            }
            path.removeLast();
        }
    };
    walk(from);

    QHash<QString, QList<ApertiumMode>> routes;
    for (auto it = best.cbegin(); it != best.cend(); ++it) {
        QList<ApertiumMode> steps;
        // Pointers into m_modes are replaced by copies, so the cached routes hold their own modes.
        for (const ApertiumMode *mode : it.value())
            steps.append(*mode);
        routes.insert(it.key(), steps);
    }
    return *m_cache.insert(from, routes);
}

QList<ApertiumMode> ApertiumRoutes::route(const QString &from, const QString &to) const
{
    // A route to the same language is empty, the same as a language out of reach.
    if (from == to)
        return {};
    return cachedFrom(from).value(to);
}

QHash<QString, QList<ApertiumMode>> ApertiumRoutes::routesFrom(const QString &from) const
{
    return cachedFrom(from);
}

QStringList ApertiumRoutes::languagesOf(const QList<ApertiumMode> &route)
{
    if (route.isEmpty())
        return {};
    // The source of the first step, then the target of each step: steps A→B and B→C give A, B, C.
    QStringList languages { route.first().sourceCode };
    for (const ApertiumMode &step : route)
        languages.append(step.targetCode);
    return languages;
}

} // namespace Dravik::Zelmar
