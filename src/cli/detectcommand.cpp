/*
 * Implements "dravik detect", together with two helpers that other commands can share.
 * readTextInput turns a file or standard input into text. readCodePageOfSettings takes the file
 * code page from the stored settings. runDetect reads at most one input and asks the translator's
 * DetectLanguage for a code. It prints the code alone on stdout and any note on stderr.
 */
#include "detectcommand.h"

#include "commandparser.h"
#include "engine/zelmartranslator.h"
#include "settings/effectivesettings.h"
#include "settings/settingsfile.h"
#include "system/files.h"
#include "text/codepages.h"
#include "text/textcodec.h"
#include "text/textfile.h"
#include "translation/languagetable.h"

#include <cstdio>
#include <unistd.h>

namespace Dravik::Cli {

Result<QString> readTextInput(const QString &pathOrDash, int codePage)
{
    // Only the exact argument "-" means standard input. "./-" reads a file named "-".
    if (pathOrDash != QLatin1String("-")) {
        Result<Text::LoadedText> loaded = Text::loadTextFile(pathOrDash, 1, codePage);
        if (!loaded)
            return loaded.error();
        // Only the text is returned; the recognised coding is dropped.
        return loaded->text;
    }
    // Capped, like every file read.
    const Result<QByteArray> bytes = System::readStream(STDIN_FILENO, QStringLiteral("standard input"));
    // The standard input bytes are decoded by decodeText with the code page already resolved,
    // while a file path passes codePage to loadTextFile as given.
    if (!bytes)
        return bytes.error();
    // Signatures first, then the UTF-8 test, else the file code page of the settings.
    return Text::decodeText(*bytes, 1, Text::resolveCodePage(codePage)).text;
}

int readCodePageOfSettings(Zelmar::ZelmarTranslator &translator)
{
    // effectiveSettings needs a language table, which is built from the translator's resource
    // texts. Only readCodePage is used from the result.
    const Translation::LanguageTable languages
        = Translation::LanguageTable::fromResourceTexts([&](int id) { return translator.LoadResText(id); });
    return Settings::effectiveSettings(Settings::settingsFilePath(), languages).readCodePage;
}

int runDetect(const QStringList &args)
{
    CommandParser command(QStringLiteral("detect"), QStringLiteral("[--] [FILE|-]"),
        QStringLiteral(
            "Prints the ISO 639-1 code of the language of FILE, or of standard input for \"-\" or\n"
            "no FILE. An unsure verdict is printed with a note on standard error. A file without\n"
            "signature that is not UTF-8 is read in the window's file code page."));
    command.parser().addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The text to recognise."));
    if (const std::optional<int> ended = command.parse(args))
        return *ended;
    const QStringList files = command.parser().positionalArguments();
    // More than one file is a usage error. No file means standard input.
    if (files.size() > 1)
        return command.usageError(QStringLiteral("give one file"));

    // The translator is made before the input is read because the settings lookup needs its
    // resource texts.
    Zelmar::ZelmarTranslator translator;
    const Result<QString> text = readTextInput(
        files.isEmpty() ? QStringLiteral("-") : files.first(), readCodePageOfSettings(translator));
    if (!text) {
        command.error(text.errorMessage());
        return ExitFailure;
    }
    QString note;
    const QString code = translator.DetectLanguage(text.value(), false, false, &note);
    // An empty code means no language was recognised. The note then holds the reason, which is
    // printed as an error with status 1.
    if (code.isEmpty()) {
        command.error(note);
        return ExitFailure;
    }
    // A note beside a code marks an unsure verdict. It goes to stderr, so stdout holds only the
    // code.
    if (!note.isEmpty())
        printLine(stderr, note);
    printLine(stdout, code);
    return ExitOk;
}

} // namespace Dravik::Cli
