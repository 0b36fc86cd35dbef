#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace Dravik::Cli {

// Exit statuses of the commands.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// One line on a stream in the locale's encoding, flushed at once.
void printLine(FILE *stream, const QString &line);

// A code page number given on the command line: 0 (the locale's) or one
// that has a converter; nothing otherwise.
std::optional<int> parseCodePage(const QString &text);

// A command's options on QCommandLineParser: -h/--help print the help text and
// end with 0, "--" ends the options (what follows is a file or a text even
// when it starts with "-"), an unknown option or a missing value is a usage
// error (2) naming the problem.
class CommandParser
{
public:
    // name: the command as typed ("translate"); usage: what follows it in the
    // usage line; description: the paragraph under it.
    CommandParser(const QString &name, const QString &usage, const QString &description);

    QCommandLineParser &parser() { return m_parser; }
    void addOption(const QCommandLineOption &option) { m_parser.addOption(option); }

    // Parses args (the arguments after the command's name). Returns the exit
    // status when the command ends here (help shown or usage error printed).
    std::optional<int> parse(const QStringList &args);

    QString helpText() const;
    // Prints "dravik NAME: reason" and the usage line to stderr; returns 2.
    int usageError(const QString &reason) const;
    // Prints "dravik NAME: message" to stderr.
    void error(const QString &message) const;
    void warning(const QString &message) const;

private:
    QString m_name;
    QString m_usage;
    QString m_description;
    QCommandLineParser m_parser;
};

} // namespace Dravik::Cli
