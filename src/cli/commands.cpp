#include "commands.h"
#include "convertcommand.h"
#include "detectcommand.h"
#include "languagescommand.h"
#include "translatecommand.h"
#include "translatetextcommand.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace Dravik::Cli {

namespace {

struct Command
{
    const char *name;
    int (*run)(const QStringList &args);
};

// Every headless command: name and entry point, taking the arguments after the name.
const std::vector<Command> kCommands = {
    { "convert", &runConvert },
    { "languages", &runLanguages },
    { "detect", &runDetect },
    { "translate-text", &runTranslateText },
    { "translate", &runTranslate },
};

} // namespace

std::optional<int> runIfCommand(int argc, char *argv[])
{
    if (argc < 2)
        return std::nullopt;
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (first == QLatin1String("--version")) {
        std::fprintf(stdout, "dravik %s\n", DRAVIK_VERSION);
        return 0;
    }
    for (const Command &command : kCommands) {
        if (first != QLatin1String(command.name))
            continue;
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("dravik"));
        QStringList args = QCoreApplication::arguments();
        args.remove(0, 2);
        return command.run(args);
    }
    return std::nullopt;
}

} // namespace Dravik::Cli
