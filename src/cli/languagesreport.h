#pragma once

#include "engine/languagereach.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Dravik::Cli {

struct ReportLanguage
{
    QString name;
    QString code;
};

using ReachFunction = std::function<Zelmar::LanguageReach(const QString &from, const QString &to)>;

// A reach in words: "source", "direct", "via Spanish", "via Serbo-Croatian,
// Macedonian", "no", or "?" when only a server could tell.
QString describeReach(const Zelmar::LanguageReach &reach);

// One line per language, tab-separated: display position, name, code, and
// how the language is reached from `from`.
QStringList reachLines(
    const QList<ReportLanguage> &languages, const QString &from, const ReachFunction &reach);

// The reachability table, tab-separated: a header of target codes, then a row
// per source language with one cell per target: "=" the same language, "1"
// a direct pair, "2" or "3" the steps of a route, "-" none, "?" unknown. Two
// summary lines starting with "#" follow: the targets reachable from English
// and the directed pairs reachable at all.
QStringList reachMatrix(const QList<ReportLanguage> &languages, const ReachFunction &reach);

} // namespace Dravik::Cli
