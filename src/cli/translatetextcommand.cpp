/*
 * Runs the translate-text command: it parses the options, picks the engine on a fresh
 * ZelmarTranslator, builds the language table from that translator's resource texts and loads the
 * effective settings from the settings file. The text comes from the single argument or from
 * standard input. It goes into a TranslateRequest whose fields let the command-line options
 * override the settings. The translation is written to standard output as UTF-8, while notes and
 * errors go to standard error.
 */
#include "translatetextcommand.h"

#include "commandparser.h"
#include "detectcommand.h"
#include "engine/zelmartranslator.h"
#include "settings/effectivesettings.h"
#include "settings/settingsfile.h"
#include "translation/languagetable.h"

#include <cstdio>

namespace Dravik::Cli {

int runTranslateText(const QStringList &args)
{
    CommandParser command(QStringLiteral("translate-text"),
        QStringLiteral("--to CODE [--from CODE|auto] [--engine NAME] [--no-cache] [--srt] [--] [TEXT|-]"),
        QStringLiteral(
            "Translates TEXT (or standard input for \"-\" or no TEXT) and prints the translation;\n"
            "--srt reads the text as subtitles numbered from 1. Notes go to standard error.\n"
            "Without --from the window's source language is used (or detection); the\n"
            "\"Don't use cached data\" option of the window applies as well."));
    const QCommandLineOption to(
        QStringLiteral("to"), QStringLiteral("Target language code."), QStringLiteral("CODE"));
    const QCommandLineOption from(QStringLiteral("from"),
        QStringLiteral("Source language code, or auto to detect it."), QStringLiteral("CODE"));
    const QCommandLineOption engine(
        QStringLiteral("engine"), QStringLiteral("Translation engine for this run."), QStringLiteral("NAME"));
    const QCommandLineOption noCache(
        QStringLiteral("no-cache"), QStringLiteral("Do not take translations from the translation memory."));
    const QCommandLineOption srt(QStringLiteral("srt"), QStringLiteral("The text is subtitles."));
    for (const QCommandLineOption &option : { to, from, engine, noCache, srt })
        command.addOption(option);
    command.parser().addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The text to translate."));
    // A value here means parsing has already settled the exit status, so the command stops with
    // it.
    if (const std::optional<int> ended = command.parse(args))
        return *ended;
    const QCommandLineParser &parsed = command.parser();
    const QStringList texts = parsed.positionalArguments();
    // More than one positional argument means the words of the text were not quoted as one
    // argument.
    if (texts.size() > 1)
        return command.usageError(QStringLiteral("give one text (quote it)"));
    if (parsed.value(to).trimmed().isEmpty())
        return command.usageError(QStringLiteral("--to is required"));

    Zelmar::ZelmarTranslator translator;
    if (parsed.isSet(engine)) {
        // The engine is set on the translator before the translation runs; an unknown name becomes
        // a usage error carrying the status message.
        if (const Status chosen = translator.translationOptions().setEngine(parsed.value(engine)); !chosen)
            return command.usageError(chosen.errorMessage());
    }
    // The language table is filled from the translator's resource texts and is passed on to
    // resolve the effective settings.
    const Translation::LanguageTable languages
        = Translation::LanguageTable::fromResourceTexts([&](int id) { return translator.LoadResText(id); });
    const Settings::EffectiveSettings settings
        = Settings::effectiveSettings(Settings::settingsFilePath(), languages);

    QString text;
    // No argument and "-" both read standard input, decoded with the code page from the settings.
    if (texts.isEmpty() || texts.first() == QLatin1String("-")) {
        const Result<QString> input = readTextInput(QStringLiteral("-"), settings.readCodePage);
        if (!input) {
            command.error(input.errorMessage());
            return ExitFailure;
        }
        text = input.value();
    } else {
        text = texts.first();
    }

    Zelmar::TranslateRequest request;
    request.text = text;
    request.targetCode = parsed.value(to).trimmed();
    request.sourceCode = settings.sourceCode;
    if (parsed.isSet(from)) {
        const QString value = parsed.value(from).trimmed();
        // "auto" in any letter case becomes an empty source code, which the help text describes as
        // detection.
        request.sourceCode
            = value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 ? QString() : value;
    }
    // Either the flag or the setting turns the cache off, so the command line can add the option
    // but never clear it.
    request.noCache = parsed.isSet(noCache) || settings.noCache;
    request.nextNumber = parsed.isSet(srt) ? 1 : 0;
    request.format = parsed.isSet(srt) ? Subtitle::Format::Srt : Subtitle::Format::PlainText;
    const QString result = translator.Translate(request);
    // Notes go to standard error even on success, so standard output carries only the translation.
    if (!request.infoText.isEmpty())
        printLine(stderr, request.infoText);
    // An empty result counts as failure; a cancellation is reported instead of the error text.
    if (result.isEmpty()) {
        command.error(
            request.cancelled ? QStringLiteral("The translation was cancelled") : request.errorText);
        return ExitFailure;
    }
    const QByteArray out = result.toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    // A newline is added only when the translation lacks one, so the output always ends with a
    // line break.
    if (!result.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stdout);
    return ExitOk;
}

} // namespace Dravik::Cli
