#include "languagescommand.h"

#include "languagesreport.h"

#include "engine/resourcestore.h"
#include "engine/zelmartranslator.h"

#include <cstdio>

namespace Dravik::Cli {

int runLanguages(const QStringList &args)
{
    Zelmar::ZelmarTranslator translator;
    QString from = QStringLiteral("en");
    bool matrix = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--engine") && i + 1 < args.size()) {
            const Status chosen = translator.translationOptions().setEngine(args.at(++i));
            if (!chosen) {
                std::fprintf(stderr, "%s\n", qPrintable(chosen.errorMessage()));
                return 2;
            }
        } else if (args.at(i) == QLatin1String("--from") && i + 1 < args.size()) {
            from = args.at(++i).trimmed();
        } else if (args.at(i) == QLatin1String("--matrix")) {
            matrix = true;
        } else {
            std::fprintf(stderr, "usage: dravik languages [--engine NAME] [--from CODE] [--matrix]\n");
            return 2;
        }
    }

    QList<ReportLanguage> offered;
    bool knownSource = false;
    for (const Zelmar::LanguageRecord &record : Zelmar::ResourceStore::instance().languages()) {
        knownSource = knownSource || record.code == from;
        if (record.hidden != -1)
            offered.append({ record.englishName, record.code });
    }
    if (!knownSource) {
        std::fprintf(stderr, "unknown source language \"%s\"\n", qPrintable(from));
        return 2;
    }

    Result<Zelmar::TranslationEngine *> engine = translator.engine();
    QString problem = engine ? QString() : engine.errorMessage();
    if (engine) {
        if (const auto pairs = engine.value()->pairs(); !pairs)
            problem = pairs.errorMessage();
    }
    const bool canAsk = problem.isEmpty();
    // The embedded engine knows its routes; a server engine is asked for its pairs.
    const ReachFunction reach = [&](const QString &source, const QString &target) {
        using Zelmar::LanguageReach;
        if (source == target || !canAsk)
            return Zelmar::reachOf({ source, target }, std::nullopt);
        LanguageReach found = translator.Reach(source, target);
        if (found.kind != LanguageReach::Kind::Unknown)
            return found;
        const Result<bool> supported = engine.value()->supports({ source, target });
        if (!supported) {
            if (problem.isEmpty())
                problem = supported.errorMessage();
            return found;
        }
        return supported.value() ? LanguageReach { LanguageReach::Kind::Direct, { source, target } }
                                 : LanguageReach { LanguageReach::Kind::None, {} };
    };

    const QStringList lines = matrix ? reachMatrix(offered, reach) : reachLines(offered, from, reach);
    for (const QString &line : lines)
        std::fprintf(stdout, "%s\n", qPrintable(line));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    return 0;
}

} // namespace Dravik::Cli
