/*
 * Implements "dravik convert". It either writes a text file into another coding or, with --info,
 * reports the coding recognised in each file. Options are declared and parsed through
 * CommandParser. The input is read with loadTextFile in the read code page and then encoded once
 * with encodeText, only to count the characters the target coding cannot hold. It is then written
 * with saveTextFile. When characters would be lost, sameFile stops IN from being rewritten in
 * place.
 */
#include "convertcommand.h"

#include "text/codepages.h"
#include "text/coding.h"
#include "text/textcodec.h"
#include "text/textfile.h"

#include "commandparser.h"
#include "system/files.h"

#include <QString>

#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace Dravik::Cli {

namespace {

// Two paths count as the same file when they share a device and an inode, so "a" and "./a", or a
// link and its target, match. If either stat fails, for example because OUT does not exist yet,
// the result is false.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    return ::stat(System::encodeName(a).constData(), &first) == 0
        && ::stat(System::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// Files are reported one by one. A read failure prints an error and sets status 1, but the loop
// goes on, so later files are still shown.
int showInfo(const CommandParser &command, const QStringList &files, int readCodePage)
{
    int status = ExitOk;
    for (const QString &path : files) {
        const Result<Text::LoadedText> loaded = Text::loadTextFile(path, 1, readCodePage);
        if (!loaded) {
            command.error(loaded.errorMessage());
            status = ExitFailure;
            continue;
        }
        // An empty file has no coding of its own; it reads as ANSI.
        const int coding = loaded->coding.value_or(Text::Ansi);
        QString name = Text::codingName(coding);
        if (!loaded->coding)
            name += QStringLiteral(" (empty file)");
        // The line is tab-separated: the path as given, the numeric coding id, and the coding's
        // name, with " (empty file)" added when nothing was recognised.
        printLine(stdout, QStringLiteral("%1\t%2\t%3").arg(path).arg(coding).arg(name));
    }
    return status;
}

} // namespace

int runConvert(const QStringList &args)
{
    CommandParser command(QStringLiteral("convert"),
        QStringLiteral("--coding ID|NAME [--codepage N] [--read-codepage N] [--] IN OUT\n"
                       "       dravik convert --info [--read-codepage N] [--] FILE..."),
        QStringLiteral("Writes the text of IN into OUT in another coding, or shows the coding of each FILE.\n"
                       "codings: 0 ansi, 1 utf-8-nobom, 1200 utf-16le, 1201 utf-16be, 12000 utf-32le,\n"
                       "         12001 utf-32be, 65000 utf-7, 65001 utf-8 (with signature)\n"
                       "Characters that an ANSI code page cannot hold are written as \"?\" and counted in a\n"
                       "warning; IN is never rewritten in place when that would lose characters."));
    const QCommandLineOption info(QStringLiteral("info"), QStringLiteral("Show the coding of each file."));
    const QCommandLineOption coding(
        QStringLiteral("coding"), QStringLiteral("The coding of OUT."), QStringLiteral("ID|NAME"));
    const QCommandLineOption codePage(QStringLiteral("codepage"),
        QStringLiteral("The code page of coding 0 (ansi); 0 is the locale's."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption readCodePage(QStringLiteral("read-codepage"),
        QStringLiteral("The code page of files without signature that are not UTF-8."), QStringLiteral("N"),
        QStringLiteral("0"));
    for (const QCommandLineOption &option : { info, coding, codePage, readCodePage })
        command.addOption(option);
    if (const std::optional<int> ended = command.parse(args))
        return *ended;
    const QCommandLineParser &parsed = command.parser();
    const QStringList files = parsed.positionalArguments();
    // This is parsed before the branch because both modes use it. Its default "0" is checked by
    // parseCodePage like any given value.
    const std::optional<int> readPage = parseCodePage(parsed.value(readCodePage));

    // The --info mode is decided first, so "--info" without --coding is never told that --coding
    // is required.
    if (parsed.isSet(info)) {
        if (parsed.isSet(coding))
            return command.usageError(QStringLiteral("--info takes no --coding"));
        if (files.isEmpty())
            return command.usageError(QStringLiteral("--info needs at least one file"));
        // An unknown read code page is a failure (1), not a usage error (2).
        if (!readPage) {
            command.error(QStringLiteral("unknown code page '%1'").arg(parsed.value(readCodePage)));
            return ExitFailure;
        }
        return showInfo(command, files, *readPage);
    }

    if (!parsed.isSet(coding))
        return command.usageError(QStringLiteral("--coding is required"));
    // There must be exactly two positional arguments. "a.txt" alone gives "expected IN and OUT,
    // got 1 file name(s)".
    if (files.size() != 2)
        return command.usageError(
            QStringLiteral("expected IN and OUT, got %1 file name(s)").arg(files.size()));
    const QString &in = files[0];
    const QString &out = files[1];
    // Prints the message and returns 1, so each check below fits in one statement.
    const auto failure = [&](const QString &message) {
        command.error(message);
        return ExitFailure;
    };

    // The checks run in this order: output coding, output code page, read code page. Only the
    // first problem found is reported.
    const std::optional<int> outCoding = Text::parseCoding(parsed.value(coding));
    if (!outCoding)
        return failure(QStringLiteral("%1: unknown coding '%2'").arg(out, parsed.value(coding)));
    const std::optional<int> outPage = parseCodePage(parsed.value(codePage));
    if (!outPage)
        return failure(QStringLiteral("%1: unknown code page '%2'").arg(out, parsed.value(codePage)));
    if (!readPage)
        return failure(QStringLiteral("%1: unknown code page '%2'").arg(in, parsed.value(readCodePage)));

    const Result<Text::LoadedText> loaded = Text::loadTextFile(in, 1, *readPage);
    if (!loaded)
        return failure(loaded.errorMessage());
    // An empty text is refused, so an empty IN never creates or truncates OUT.
    if (loaded->text.isEmpty())
        return failure(QStringLiteral("%1: the file is empty, nothing to write to %2").arg(in, out));

    int lost = 0;
    // This is a trial encoding. Its bytes are thrown away, and only the count of lost characters
    // is kept, before OUT is touched.
    Text::encodeText(loaded->text, *outCoding, Text::resolveCodePage(*outPage), &lost);
    // An in-place rewrite is blocked only when characters would be lost. A lossless conversion of
    // IN onto itself goes ahead.
    if (lost > 0 && sameFile(in, out))
        return failure(
            QStringLiteral("'%1' was not rewritten: %2 character(s) cannot be written in that coding "
                           "and would be lost; write to another file")
                .arg(in)
                .arg(lost));
    // saveTextFile fills lost again, so the warning below reports the count from the actual write.
    const Status saved = Text::saveTextFile(out, loaded->text, *outCoding, *outPage, true, &lost);
    if (!saved)
        return failure(saved.errorMessage());
    if (lost > 0)
        command.warning(
            QStringLiteral("'%1': %2 character(s) could not be written in that coding and became \"?\"")
                .arg(out)
                .arg(lost));
    return ExitOk;
}

} // namespace Dravik::Cli
