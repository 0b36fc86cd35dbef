#include "translatetextcommand.h"

#include "detectcommand.h"
#include "engine/zelmartranslator.h"

#include <cstdio>

namespace Dravik::Cli {

namespace {

int usage(const char *problem)
{
    if (problem)
        std::fprintf(stderr, "dravik translate-text: %s\n", problem);
    std::fprintf(stderr,
        "usage: dravik translate-text --to CODE [--from CODE|auto] [--engine NAME] [--no-cache] [--srt] "
        "[TEXT|-]\n");
    return 2;
}

} // namespace

int runTranslateText(const QStringList &args)
{
    QString to;
    QString from;
    QString engine;
    QString textArgument;
    bool haveText = false;
    bool noCache = false;
    bool subtitles = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        auto value = [&](QString &into) {
            if (i + 1 >= args.size())
                return false;
            into = args.at(++i);
            return true;
        };
        if (arg == QLatin1String("--to")) {
            if (!value(to))
                return usage("--to needs a language code");
        } else if (arg == QLatin1String("--from")) {
            if (!value(from))
                return usage("--from needs a language code or auto");
        } else if (arg == QLatin1String("--engine")) {
            if (!value(engine))
                return usage("--engine needs a name");
        } else if (arg == QLatin1String("--no-cache")) {
            noCache = true;
        } else if (arg == QLatin1String("--srt")) {
            subtitles = true;
        } else if (arg == QLatin1String("--")) {
            if (haveText || i + 2 != args.size())
                return usage("give one text");
            textArgument = args.at(++i);
            haveText = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return usage(qPrintable(QStringLiteral("unknown option %1").arg(arg)));
        } else {
            if (haveText)
                return usage("give one text (quote it)");
            textArgument = arg;
            haveText = true;
        }
    }
    if (to.trimmed().isEmpty())
        return usage("--to is required");

    QString text = textArgument;
    if (!haveText || textArgument == QLatin1String("-")) {
        const Result<QString> input = readTextInput(QStringLiteral("-"));
        if (!input) {
            std::fprintf(stderr, "%s\n", qPrintable(input.errorMessage()));
            return 1;
        }
        text = input.value();
    }

    Zelmar::ZelmarTranslator translator;
    if (!engine.isEmpty()) {
        const Status chosen = translator.translationOptions().setEngine(engine);
        if (!chosen)
            return usage(qPrintable(chosen.errorMessage()));
    }
    Zelmar::TranslateRequest request;
    request.text = text;
    request.targetCode = to;
    request.sourceCode = from.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 ? QString() : from;
    request.noCache = noCache;
    request.nextNumber = subtitles ? 1 : 0;
    const QString result = translator.Translate(request);
    if (!request.infoText.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(request.infoText));
    if (result.isEmpty()) {
        std::fprintf(stderr, "%s\n",
            request.cancelled ? "The translation was cancelled" : qPrintable(request.errorText));
        return 1;
    }
    const QByteArray out = result.toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (!result.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stdout);
    return 0;
}

} // namespace Dravik::Cli
