#include "languagescommand.h"

#include "commandparser.h"
#include "engine/resourcestore.h"
#include "engine/zelmartranslator.h"

#include <cstdio>

namespace Dravik::Cli {

int runLanguages(const QStringList &args)
{
    CommandParser command(QStringLiteral("languages"), QStringLiteral("[--engine NAME]"),
        QStringLiteral("Lists the offered languages: position, English name, code, and whether the engine\n"
                       "translates English into it (yes, no, or ? when it cannot tell)."));
    const QCommandLineOption engineOption(
        QStringLiteral("engine"), QStringLiteral("The engine to ask."), QStringLiteral("NAME"));
    command.addOption(engineOption);
    if (const std::optional<int> ended = command.parse(args))
        return *ended;
    if (!command.parser().positionalArguments().isEmpty())
        return command.usageError(QStringLiteral("takes no arguments"));
    Zelmar::ZelmarTranslator translator;
    if (command.parser().isSet(engineOption)) {
        const Status chosen = translator.translationOptions().setEngine(command.parser().value(engineOption));
        if (!chosen)
            return command.usageError(chosen.errorMessage());
    }

    Result<Zelmar::TranslationEngine *> engine = translator.engine();
    QString problem = engine ? QString() : engine.errorMessage();
    int position = 0;
    for (const Zelmar::LanguageRecord &record : Zelmar::ResourceStore::instance().languages()) {
        if (record.hidden == -1)
            continue;
        QString can = QStringLiteral("?");
        if (record.code == QLatin1String("en")) {
            can = QStringLiteral("yes");
        } else if (engine) {
            const Result<bool> supported = engine.value()->supports({ QStringLiteral("en"), record.code });
            if (supported)
                can = supported.value() ? QStringLiteral("yes") : QStringLiteral("no");
            else if (problem.isEmpty())
                problem = supported.errorMessage();
        }
        std::fprintf(stdout, "%d\t%s\t%s\t%s\n", position, qPrintable(record.englishName),
            qPrintable(record.code), qPrintable(can));
        ++position;
    }
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    return 0;
}

} // namespace Dravik::Cli
