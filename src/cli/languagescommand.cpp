#include "languagescommand.h"

#include "engine/resourcestore.h"
#include "engine/zelmartranslator.h"

#include <cstdio>

namespace Dravik::Cli {

int runLanguages(const QStringList &args)
{
    Zelmar::ZelmarTranslator translator;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--engine") && i + 1 < args.size()) {
            const Status chosen = translator.translationOptions().setEngine(args.at(++i));
            if (!chosen) {
                std::fprintf(stderr, "%s\n", qPrintable(chosen.errorMessage()));
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: dravik languages [--engine NAME]\n");
            return 2;
        }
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
