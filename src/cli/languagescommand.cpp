/*
 * Implements "dravik languages". It builds the offered language list from the resource store, then
 * prints either one reach line per language from a source, or the whole matrix, using the
 * languagesreport functions. The reach callback first asks the translator's own routes and falls
 * back to asking the engine about the pair. It keeps the first problem it meets. A problem still
 * lets the list be printed but makes the exit status 1.
 */
#include "languagescommand.h"

#include "commandparser.h"
#include "languagesreport.h"

#include "engine/resourcestore.h"
#include "engine/zelmartranslator.h"

#include <cstdio>

namespace Dravik::Cli {

int runLanguages(const QStringList &args)
{
    CommandParser command(QStringLiteral("languages"),
        QStringLiteral("[--engine NAME] [--from CODE] [--matrix]"),
        QStringLiteral(
            "Lists the offered languages: position, English name, code, and how the engine reaches\n"
            "each from the source language (direct, via other languages, or no). --matrix prints\n"
            "the reachability of every pair of offered languages."));
    const QCommandLineOption engineOption(
        QStringLiteral("engine"), QStringLiteral("The engine to ask."), QStringLiteral("NAME"));
    const QCommandLineOption fromOption(
        QStringLiteral("from"), QStringLiteral("The source language (default en)."), QStringLiteral("CODE"));
    const QCommandLineOption matrixOption(QStringLiteral("matrix"),
        QStringLiteral("Print the reachability of every pair of offered languages."));
    command.addOption(engineOption);
    command.addOption(fromOption);
    command.addOption(matrixOption);
    if (const std::optional<int> ended = command.parse(args))
        return *ended;
    // The command takes options only. Any positional argument is a usage error.
    if (!command.parser().positionalArguments().isEmpty())
        return command.usageError(QStringLiteral("takes no arguments"));
    Zelmar::ZelmarTranslator translator;
    if (command.parser().isSet(engineOption)) {
        // An engine name that setEngine refuses is a usage error (2), not a failure.
        const Status chosen = translator.translationOptions().setEngine(command.parser().value(engineOption));
        if (!chosen)
            return command.usageError(chosen.errorMessage());
    }
    // The source code is trimmed but not lowered, so it must match a record's code exactly.
    const QString from = command.parser().isSet(fromOption) ? command.parser().value(fromOption).trimmed()
                                                            : QStringLiteral("en");
    const bool matrix = command.parser().isSet(matrixOption);

    QList<ReportLanguage> offered;
    bool knownSource = false;
    // The source is searched among all records, hidden ones included. So --from may name a
    // language that is not in the offered list.
    for (const Zelmar::LanguageRecord &record : Zelmar::ResourceStore::instance().languages()) {
        knownSource = knownSource || record.code == from;
        // Only records whose hidden field is not -1 are offered, in the store's order, and that
        // order gives each language's position.
        if (record.hidden != -1)
            offered.append({ record.englishName, record.code });
    }
    if (!knownSource)
        return command.usageError(QStringLiteral("unknown source language \"%1\"").arg(from));

    Result<Zelmar::TranslationEngine *> engine = translator.engine();
    // The engine problem is gathered first. pairs() is called only to learn whether the engine can
    // be asked; its value is not used.
    QString problem = engine ? QString() : engine.errorMessage();
    if (engine) {
        if (const auto pairs = engine.value()->pairs(); !pairs)
            problem = pairs.errorMessage();
    }
    // canAsk is fixed before any reach is computed. Problems met later in supports do not stop the
    // remaining pairs from being asked.
    const bool canAsk = problem.isEmpty();
    // The embedded engine knows its routes; a server engine is asked for its pairs.
    const ReachFunction reach = [&](const QString &source, const QString &target) {
        using Zelmar::LanguageReach;
        // Same-language pairs, and every pair when the engine cannot be asked, go to reachOf with
        // no route data.
        if (source == target || !canAsk)
            return Zelmar::reachOf({ source, target }, std::nullopt);
        LanguageReach found = translator.Reach(source, target);
        // Only an Unknown answer from the translator goes on to the engine.
        if (found.kind != LanguageReach::Kind::Unknown)
            return found;
        const Result<bool> supported = engine.value()->supports({ source, target });
        // A failed supports call keeps only the first message. The pair stays Unknown and prints
        // as "?".
        if (!supported) {
            if (problem.isEmpty())
                problem = supported.errorMessage();
            return found;
        }
        // A supported pair becomes Direct with a path of its two codes, so its matrix cell shows
        // 1.
        return supported.value() ? LanguageReach { LanguageReach::Kind::Direct, { source, target } }
                                 : LanguageReach { LanguageReach::Kind::None, {} };
    };

    const QStringList lines = matrix ? reachMatrix(offered, reach) : reachLines(offered, from, reach);
    for (const QString &line : lines)
        std::fprintf(stdout, "%s\n", qPrintable(line));
    // The problem is printed after the full list, so the list's output is complete; the status is
    // then 1.
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    return 0;
}

} // namespace Dravik::Cli
