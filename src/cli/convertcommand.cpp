#include "convertcommand.h"

#include "text/codepages.h"
#include "text/coding.h"
#include "text/textfile.h"

#include <QString>

#include <cstdio>
#include <optional>

namespace Dravik::Cli {

namespace {

constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

const char kUsageText[] = "usage: dravik convert --coding ID|NAME [--codepage N] [--read-codepage N] IN OUT\n"
                          "       dravik convert --info FILE...\n"
                          "codings: 0 ansi, 1 utf-8-nobom, 1200 utf-16le, 1201 utf-16be, 12000 utf-32le,\n"
                          "         12001 utf-32be, 65000 utf-7, 65001 utf-8 (with signature)\n";

void printLine(FILE *stream, const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int usageError(const QString &reason)
{
    printLine(stderr, QStringLiteral("dravik convert: ") + reason);
    std::fputs(kUsageText, stderr);
    return kUsage;
}

int failure(const QString &message)
{
    printLine(stderr, QStringLiteral("dravik convert: ") + message);
    return kFailure;
}

struct Options
{
    bool info = false;
    QString coding;
    QString codePage = QStringLiteral("0");
    QString readCodePage = QStringLiteral("0");
    QStringList files;
};

std::optional<int> parseCodePage(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || !Text::converterForCodePage(value))
        return std::nullopt;
    return value;
}

int showInfo(const QStringList &files, int readCodePage)
{
    int status = kOk;
    for (const QString &path : files) {
        const Result<Text::LoadedText> loaded = Text::loadTextFile(path, 1, readCodePage);
        if (!loaded) {
            failure(loaded.errorMessage());
            status = kFailure;
            continue;
        }
        // An empty file has no coding of its own; it reads as ANSI.
        const int coding = loaded->coding.value_or(Text::Ansi);
        QString name = Text::codingName(coding);
        if (!loaded->coding)
            name += QStringLiteral(" (empty file)");
        printLine(stdout, QStringLiteral("%1\t%2\t%3").arg(path).arg(coding).arg(name));
    }
    std::fflush(stdout);
    return status;
}

} // namespace

int runConvert(const QStringList &args)
{
    Options options;
    bool codingGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&](QString *target) -> bool {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            if (eq > 0) {
                *target = arg.mid(eq + 1);
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            *target = args[++i];
            return true;
        };
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        if (arg == QLatin1String("--")) {
            options.files += args.mid(i + 1);
            break;
        }
        if (name == QLatin1String("--info") && !arg.contains(QLatin1Char('='))) {
            options.info = true;
        } else if (name == QLatin1String("--coding")) {
            if (!value(&options.coding))
                return usageError(QStringLiteral("--coding needs a value"));
            codingGiven = true;
        } else if (name == QLatin1String("--codepage")) {
            if (!value(&options.codePage))
                return usageError(QStringLiteral("--codepage needs a value"));
        } else if (name == QLatin1String("--read-codepage")) {
            if (!value(&options.readCodePage))
                return usageError(QStringLiteral("--read-codepage needs a value"));
        } else if (name == QLatin1String("-h") || name == QLatin1String("--help")) {
            std::fputs(kUsageText, stdout);
            return kOk;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return usageError(QStringLiteral("unknown option %1").arg(arg));
        } else {
            options.files.append(arg);
        }
    }

    const std::optional<int> readCodePage = parseCodePage(options.readCodePage);

    if (options.info) {
        if (codingGiven)
            return usageError(QStringLiteral("--info takes no --coding"));
        if (options.files.isEmpty())
            return usageError(QStringLiteral("--info needs at least one file"));
        if (!readCodePage)
            return failure(QStringLiteral("unknown code page '%1'").arg(options.readCodePage));
        return showInfo(options.files, *readCodePage);
    }

    if (!codingGiven)
        return usageError(QStringLiteral("--coding is required"));
    if (options.files.size() != 2)
        return usageError(
            QStringLiteral("expected IN and OUT, got %1 file name(s)").arg(options.files.size()));
    const QString &in = options.files[0];
    const QString &out = options.files[1];

    const std::optional<int> coding = Text::parseCoding(options.coding);
    if (!coding)
        return failure(QStringLiteral("%1: unknown coding '%2'").arg(out, options.coding));
    const std::optional<int> codePage = parseCodePage(options.codePage);
    if (!codePage)
        return failure(QStringLiteral("%1: unknown code page '%2'").arg(out, options.codePage));
    if (!readCodePage)
        return failure(QStringLiteral("%1: unknown code page '%2'").arg(in, options.readCodePage));

    const Result<Text::LoadedText> loaded = Text::loadTextFile(in, 1, *readCodePage);
    if (!loaded)
        return failure(loaded.errorMessage());
    if (loaded->text.isEmpty())
        return failure(QStringLiteral("%1: the file is empty, nothing to write to %2").arg(in, out));

    const Status saved = Text::saveTextFile(out, loaded->text, *coding, *codePage);
    if (!saved)
        return failure(saved.errorMessage());
    return kOk;
}

} // namespace Dravik::Cli
