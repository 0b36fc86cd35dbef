/*
 * Wraps QCommandLineParser so that every headless command parses its arguments and reports help
 * and errors in the same way. A command builds a CommandParser with its name, usage and
 * description, adds its options, and then calls parse. A returned status means the command ends
 * there. Nothing means the parsed values are ready in parser(). Help goes to stdout, and usage
 * errors, errors and warnings go to stderr. Each starts with "dravik NAME", and each is flushed as
 * soon as it is written.
 */
#include "commandparser.h"

#include "text/codepages.h"

#include <cstdio>

namespace Dravik::Cli {

std::optional<int> parseCodePage(const QString &text)
{
    bool ok = false;
    // The text is trimmed, so " 1252 " is read as 1252. An empty or non-numeric text leaves ok
    // false, and the function gives nothing.
    const int value = text.trimmed().toInt(&ok);
    // Negative numbers are refused before the lookup. Any other value is kept only when
    // converterForCodePage finds a converter for it.
    if (!ok || value < 0 || !Text::converterForCodePage(value))
        return std::nullopt;
    return value;
}

void printLine(FILE *stream, const QString &line)
{
    // The newline is added before the conversion, so the line and its end go out in one write. The
    // flush keeps stdout and stderr lines in the order they were printed.
    const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

CommandParser::CommandParser(const QString &name, const QString &usage, const QString &description)
    : m_name(name)
    , m_usage(usage)
    , m_description(description)
{
    // With compacted short options, "-hx" reads as -h and -x rather than as one option named "hx".
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Options after positional arguments are still parsed, so "IN OUT --coding 1" works; only "--"
    // ends the options.
    m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    m_parser.addOption(QCommandLineOption(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help and exit.")));
}

std::optional<int> CommandParser::parse(const QStringList &args)
{
    // QCommandLineParser::parse takes the first entry as the executable and skips it, so the
    // command's name is put there.
    if (!m_parser.parse(QStringList { QStringLiteral("dravik ") + m_name } + args)) {
        // Qt's sentence ("Unknown option 'x'.") as one of ours.
        QString reason = m_parser.errorText();
        // A trace: for an unknown "--frob" the name is "frob", which has 4 letters, so the message
        // is "unknown option '--frob'". For "x" it is "unknown option '-x'".
        if (const QStringList unknown = m_parser.unknownOptionNames(); !unknown.isEmpty())
            reason = QStringLiteral("unknown option '%1%2'")
                         .arg(unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                             unknown.first());
        // Qt's text is lowered at its first letter and loses its final period. "Missing value
        // after '--coding'." becomes "missing value after '--coding'", which reads well after
        // "dravik NAME: ".
        if (!reason.isEmpty())
            reason[0] = reason.at(0).toLower();
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        return usageError(reason);
    }
    // Help is looked at only after a successful parse, so "--help --bogus" is still a usage error.
    if (m_parser.isSet(QStringLiteral("help"))) {
        const QByteArray text = helpText().toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
        return ExitOk;
    }
    return std::nullopt;
}

QString CommandParser::helpText() const
{
    // The parser's own text starts with a usage line naming the executable's
    // path; ours names the command, then the description, then the options.
    QString options = m_parser.helpText();
    // Everything before "Options:" is dropped. When that word is absent, the options part is
    // empty.
    const qsizetype optionsStart = options.indexOf(QLatin1String("Options:"));
    options = optionsStart < 0 ? QString() : options.mid(optionsStart);
    return QStringLiteral("usage: dravik %1 %2\n\n%3\n\n%4").arg(m_name, m_usage, m_description, options);
}

int CommandParser::usageError(const QString &reason) const
{
    error(reason);
    // The usage line repeats the one in helpText, so both show the same synopsis.
    printLine(stderr, QStringLiteral("usage: dravik %1 %2").arg(m_name, m_usage));
    printLine(stderr, QStringLiteral("Try 'dravik %1 --help' for more.").arg(m_name));
    return ExitUsage;
}

void CommandParser::error(const QString &message) const
{
    printLine(stderr, QStringLiteral("dravik %1: %2").arg(m_name, message));
}

void CommandParser::warning(const QString &message) const
{
    printLine(stderr, QStringLiteral("dravik %1: warning: %2").arg(m_name, message));
}

} // namespace Dravik::Cli
