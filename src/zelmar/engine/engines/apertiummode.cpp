#include "engine/engines/apertiummode.h"

#include "engine/engines/apertiumcodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Dravik::Zelmar {

namespace {

// Splits one command of the chain into words, honouring quotes and escapes.
std::optional<QStringList> splitWords(const QString &command)
{
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == u'\\' && quote == u'"' && i + 1 < command.size())
                word += command.at(++i);
            else
                word += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            inWord = true;
        } else if (c == u'\\' && i + 1 < command.size()) {
            word += command.at(++i);
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (!quote.isNull())
        return std::nullopt;
    if (inWord)
        words.append(word);
    return words;
}

// Programs that flush on NUL by default and do not know -z.
bool takesNullFlushOption(const QString &program)
{
    static const QStringList exceptions { QStringLiteral("vislcg3"), QStringLiteral("cg-mwesplit"),
        QStringLiteral("hfst-tokenise"), QStringLiteral("hfst-tokenize"), QStringLiteral("divvun-suggest") };
    return !exceptions.contains(QFileInfo(program).fileName());
}

} // namespace

QList<ApertiumMode> findApertiumModes(const QString &modesDir)
{
    QList<ApertiumMode> modes;
    const QDir dir(modesDir);
    const auto files
        = dir.entryInfoList({ QStringLiteral("*.mode") }, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString name = file.completeBaseName();
        const QStringList parts = name.split(u'-');
        if (parts.size() != 2)
            continue;
        const QString source = ApertiumCodes::toIso(parts.at(0));
        const QString target = ApertiumCodes::toIso(parts.at(1));
        if (source.isEmpty() || target.isEmpty() || source == target)
            continue;
        const bool taken = std::any_of(modes.begin(), modes.end(),
            [&](const ApertiumMode &m) { return m.sourceCode == source && m.targetCode == target; });
        if (taken)
            continue;
        modes.append({ name, source, target, file.absoluteFilePath() });
    }
    return modes;
}

Result<QList<QStringList>> parseModeCommands(const QString &modeText)
{
    const QString line = modeText.trimmed();
    if (line.isEmpty())
        return makeError(Error::Damaged, QStringLiteral("the Apertium mode file is empty"));

    // Split at pipes outside quotes.
    QStringList commands;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'\\' && i + 1 < line.size()) {
            current += c;
            current += line.at(++i);
            continue;
        } else if (c == u'|') {
            commands.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    commands.append(current);

    QList<QStringList> programs;
    for (const QString &command : std::as_const(commands)) {
        const auto words = splitWords(command);
        if (!words || words->isEmpty())
            return makeError(Error::Damaged,
                QStringLiteral("the Apertium mode file has a broken command: %1").arg(command.trimmed()));
        QStringList program;
        program.append(words->first());
        if (takesNullFlushOption(words->first()))
            program.append(QStringLiteral("-z"));
        for (qsizetype i = 1; i < words->size(); ++i) {
            const QString &word = words->at(i);
            if (word == QLatin1String("$1"))
                program.append(QStringLiteral("-n"));
            else if (word == QLatin1String("$2") || word.isEmpty())
                continue;
            else
                program.append(word);
        }
        programs.append(program);
    }
    return programs;
}

} // namespace Dravik::Zelmar
