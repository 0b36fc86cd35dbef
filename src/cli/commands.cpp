/*
 * Decides from argv alone whether to run a headless command or to let the window start.
 * runIfCommand decodes the arguments. When the first one names an entry of kCommands, it builds a
 * QCoreApplication and hands the remaining arguments to that entry's run function. Otherwise
 * checkWindowArguments answers --help and --version, refuses unknown long options and checks a
 * given file. It gives nothing when the window should start. kCommands drives both the dispatch
 * and the command list at the end of the window help.
 */
#include "commands.h"
#include "commandparser.h"
#include "convertcommand.h"
#include "detectcommand.h"
#include "languagescommand.h"
#include "translatecommand.h"
#include "translatetextcommand.h"

#include "system/commandline.h"
#include "system/files.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace Dravik::Cli {

namespace {

// One headless command. name is compared exactly with the first argument, and run returns the
// command's exit status.
struct Command
{
    const char *name;
    const char *summary;
    int (*run)(const QStringList &args);
};

// Every headless command: name, one line for the program's help, entry point
// taking the arguments after the name.
const std::vector<Command> kCommands = {
    { "translate", "Translate subtitle and text files, or whole folders, into files beside them",
        &runTranslate },
    { "translate-text", "Translate a text given as argument or on standard input", &runTranslateText },
    { "detect", "Recognise the language of a text", &runDetect },
    { "languages", "List the languages and whether the engine translates them", &runLanguages },
    { "convert", "Write a text file in another coding, or show a file's coding", &runConvert },
};

// The help ends on the "Commands" heading because printWindowHelp adds one line per entry of
// kCommands after it.
const char kWindowHelp[]
    = "usage: dravik [--restricted-features] [--] [FILE]\n"
      "       dravik --clipboard\n"
      "       dravik COMMAND [OPTIONS] [ARGUMENTS]\n"
      "       dravik --help | --version\n"
      "\n"
      "Translates SRT subtitle files and plain text files. Without a command Dravik opens\n"
      "its window, with FILE loaded when one is given.\n"
      "\n"
      "Options:\n"
      "  --clipboard            Translate the text on the clipboard without the main\n"
      "                         window and show the result.\n"
      "  --restricted-features  Start the window with the restricted feature set (no\n"
      "                         speech or interface-language commands); the full set\n"
      "                         is the default.\n"
      "  -h, --help             Show this help and exit.\n"
      "  -v, --version          Show the version and exit.\n"
      "  --                     End of the options: what follows is the file.\n"
      "\n"
      "Commands (dravik COMMAND --help shows each one's options):\n";

// Options of Qt's own that take a value (the window hands them to Qt), so
// their value is not taken for the file.
bool isQtOptionWithValue(const QString &arg)
{
    // The list is built once. It is compared exactly, so only the single-dash spellings listed
    // here have their next argument skipped.
    static const QStringList options = { QStringLiteral("-platform"), QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"), QStringLiteral("-plugin"), QStringLiteral("-display"),
        QStringLiteral("-geometry"), QStringLiteral("-title"), QStringLiteral("-name"),
        QStringLiteral("-style"), QStringLiteral("-stylesheet"), QStringLiteral("-session"),
        QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"), QStringLiteral("-qwindowtitle"),
        QStringLiteral("-qmljsdebugger") };
    return options.contains(arg);
}

void printWindowHelp()
{
    QString text = QString::fromLatin1(kWindowHelp);
    // Names are padded to 16 columns so the summaries line up. "translate-text", the longest name,
    // has 14 letters.
    for (const Command &command : kCommands)
        text += QStringLiteral("  %1%2\n")
                    .arg(QString::fromLatin1(command.name).leftJustified(16),
                        QString::fromLatin1(command.summary));
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The window's arguments: the program's own switches answered here, and the
// file checked before any window opens.
std::optional<int> checkWindowArguments(const QStringList &args)
{
    // Positional arguments are gathered here, because the window joins them into one path.
    QStringList files;
    bool clipboard = false;
    // Arguments are read in order. The first help or version switch answers at once, even when it
    // comes after a file.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--")) {
            // After "--" every remaining argument is part of the file, even one such as "-x". The
            // "--" itself is not kept.
            files += args.mid(i + 1);
            break;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help") || arg == QLatin1String("-?")) {
            printWindowHelp();
            return ExitOk;
        }
        if (arg == QLatin1String("-v") || arg == QLatin1String("--version")) {
            std::fprintf(stdout, "dravik %s\n", DRAVIK_VERSION);
            return ExitOk;
        }
        if (arg == QLatin1String("--clipboard")) {
            clipboard = true;
        } else if (isQtOptionWithValue(arg)) {
            // The option's value is skipped, so "-style Fusion" does not make "Fusion" a file.
            // When such an option comes last, i passes the end and the loop stops.
            ++i;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            // The window's own switches and Qt's go to the window as they are.
            if (arg.startsWith(QLatin1String("--")) && arg != QLatin1String("--restricted-features")) {
                // Single-dash switches are let through to the window untouched. Only a double-dash
                // option other than --restricted-features is refused, with status 2.
                printLine(stderr, QStringLiteral("dravik: unknown option '%1'").arg(arg));
                printLine(stderr, QStringLiteral("Try 'dravik --help' for more."));
                return ExitUsage;
            }
        } else {
            files << arg;
        }
    }
    // With --clipboard the file is not checked at all. With no file the window starts empty.
    if (files.isEmpty() || clipboard)
        return std::nullopt;
    // The window joins its arguments into one path, as an unquoted path with spaces arrives.
    const QString file = System::cleanCommandLineFile(files.join(QLatin1Char(' ')).trimmed());
    // A path that cleanCommandLineFile reduces to nothing is not checked, and the window starts.
    if (file.isEmpty())
        return std::nullopt;
    // The joined path is what is checked. The arguments "my" and "file.srt" are tested as "my
    // file.srt".
    if (!System::pathExists(file)) {
        printLine(stderr, QStringLiteral("dravik: '%1' does not exist").arg(file));
        return ExitFailure;
    }
    // A folder is refused here with status 1, and the message points to the translate command.
    if (System::folderExists(file)) {
        printLine(stderr,
            QStringLiteral("dravik: '%1' is a folder; 'dravik translate FOLDER' translates a folder")
                .arg(file));
        return ExitFailure;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> runIfCommand(int argc, char *argv[])
{
    // With only the program's name there is nothing to decide, and the window starts.
    if (argc < 2)
        return std::nullopt;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << System::decodeName(QByteArray(argv[i]));
    for (const Command &command : kCommands) {
        if (args.first() != QLatin1String(command.name))
            continue;
        // The core application is built only for a command and lives until run returns. The window
        // path returns without one being made here.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("dravik"));
        // The command's name is dropped, so the command sees only its own arguments.
        return command.run(args.mid(1));
    }
    return checkWindowArguments(args);
}

} // namespace Dravik::Cli
