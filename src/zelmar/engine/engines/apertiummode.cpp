#include "engine/engines/apertiummode.h"

#include "engine/engines/apertiumcodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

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

bool isProgram(const QStringList &program, QLatin1StringView name)
{
    return !program.isEmpty() && QFileInfo(program.first()).fileName() == name;
}

// A Constraint Grammar whose rules build a dependency tree makes cg-proc add
// marks such as <#1→2> to every reading. apertium-pretransfer cannot read
// them: it drops the rest of the block, and with it the NUL that ends the
// block, so a warm chain never answers (the Serbo-Croatian to Macedonian
// grammar does this on ordinary sentences). This step between the two takes
// the marks out, one NUL-ended block at a time, each passed on at once. Perl
// reads the pipe in blocks (an unbuffered sed reads it a byte at a time,
// which costs seconds on a film); the arrow is matched as its UTF-8 bytes.
QStringList dependencyMarkFilter()
{
    return { QStringLiteral("perl"), QStringLiteral("-0"), QStringLiteral("-pe"),
        QStringLiteral("BEGIN { $| = 1 } s/<#[0-9]+\\xe2\\x86\\x92[0-9]+>//g") };
}

} // namespace

QList<ApertiumMode> modesFromNames(const QList<std::pair<QString, QString>> &namesAndPaths)
{
    struct Candidate
    {
        ApertiumMode mode;
        int rank; // 0: the mode names this pair; 1: its plain form stands in for a variant
    };
    QList<Candidate> candidates;
    auto offer = [&](const QString &name, const QString &path, const QString &source, const QString &target,
                     bool member, int rank) {
        if (source.isEmpty() || target.isEmpty() || source == target)
            return;
        candidates.append({ { name, source, target, path, member }, rank });
    };

    for (const auto &[name, path] : namesAndPaths) {
        const QStringList parts = name.split(u'-');
        if (parts.size() != 2)
            continue;
        const QString sourcePart = parts.at(0).section(u'_', 0, 0);
        const QString targetPart = parts.at(1).section(u'_', 0, 0);
        const QString targetVariant = parts.at(1).section(u'_', 1);
        // A variant of the source ("oc_aran-ca") reads a regional form only.
        if (parts.at(0).contains(u'_'))
            continue;
        const QString source = ApertiumCodes::toIso(sourcePart);
        const QString target = ApertiumCodes::toIso(targetPart);
        if (source.isEmpty() || target.isEmpty())
            continue;
        QStringList sources { source };
        sources += ApertiumCodes::membersOf(source);
        for (const QString &from : std::as_const(sources)) {
            const bool readsMember = from != source;
            if (!targetVariant.isEmpty()) {
                const QString member = ApertiumCodes::memberOf(targetPart, targetVariant);
                if (!member.isEmpty())
                    offer(name, path, from, member, true, 0);
                continue;
            }
            offer(name, path, from, target, readsMember, 0);
            for (const QString &member : ApertiumCodes::membersOf(target))
                offer(name, path, from, member, true, 1);
        }
    }

    // Lower ranks first, then by name: the first candidate for a pair keeps it.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.mode.name < b.mode.name;
    });
    QList<ApertiumMode> modes;
    QSet<QString> taken;
    for (const Candidate &candidate : std::as_const(candidates)) {
        const QString key = candidate.mode.sourceCode + u'>' + candidate.mode.targetCode;
        if (taken.contains(key))
            continue;
        taken.insert(key);
        modes.append(candidate.mode);
    }
    std::stable_sort(modes.begin(), modes.end(),
        [](const ApertiumMode &a, const ApertiumMode &b) { return a.name < b.name; });
    return modes;
}

namespace {

// What one look at the modes folder has found out about programs and data
// folders: most modes share both, and listing a folder once is cheaper than
// asking for each of its files.
struct FileChecks
{
    QHash<QString, bool> programs;
    QHash<QString, QSet<QString>> folders;

    bool programFound(const QString &executable)
    {
        auto known = programs.find(executable);
        if (known == programs.end()) {
            const bool present = executable.contains(u'/')
                ? QFileInfo(executable).isExecutable()
                : !QStandardPaths::findExecutable(executable).isEmpty();
            known = programs.insert(executable, present);
        }
        return *known;
    }

    bool fileExists(const QString &path)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString folder = path.left(slash);
        auto listed = folders.find(folder);
        if (listed == folders.end()) {
            const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            listed = folders.insert(folder, QSet<QString>(names.begin(), names.end()));
        }
        return listed->contains(path.mid(slash + 1));
    }
};

QString modeProblem(const QString &modePath, FileChecks &checks)
{
    QFile file(modePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the Apertium mode %1: %2").arg(modePath, file.errorString());
    const auto programs = parseModeCommands(QString::fromUtf8(file.readAll()));
    if (!programs)
        return programs.errorMessage();
    for (const QStringList &program : *programs) {
        if (!checks.programFound(program.first()))
            return QStringLiteral("Apertium is not fully installed: %1 was not found").arg(program.first());
        for (qsizetype i = 1; i < program.size(); ++i) {
            if (program.at(i).startsWith(u'/') && !checks.fileExists(program.at(i)))
                return QStringLiteral("the Apertium mode %1 names a file that is missing: %2")
                    .arg(QFileInfo(modePath).completeBaseName(), program.at(i));
        }
    }
    return {};
}

} // namespace

QString modeProblem(const QString &modePath)
{
    FileChecks checks;
    return modeProblem(modePath, checks);
}

QList<ApertiumMode> findApertiumModes(const QString &modesDir, QList<BrokenMode> *broken)
{
    QList<std::pair<QString, QString>> namesAndPaths;
    FileChecks checks;
    const QDir dir(modesDir);
    const auto files
        = dir.entryInfoList({ QStringLiteral("*.mode") }, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        // Special modes are left out by name before their files are read.
        const QString name = file.completeBaseName();
        if (name.count(u'-') != 1 || name.section(u'-', 0, 0).contains(u'_'))
            continue;
        const QString problem = modeProblem(file.absoluteFilePath(), checks);
        if (problem.isEmpty()) {
            namesAndPaths.append({ name, file.absoluteFilePath() });
        } else if (broken) {
            for (const ApertiumMode &mode : modesFromNames({ { name, file.absoluteFilePath() } }))
                broken->append({ mode, problem });
        }
    }
    return modesFromNames(namesAndPaths);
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
        if (isProgram(program, QLatin1StringView("apertium-pretransfer")) && !programs.isEmpty()
            && isProgram(programs.last(), QLatin1StringView("cg-proc")))
            programs.append(dependencyMarkFilter());
        programs.append(program);
    }
    return programs;
}

} // namespace Dravik::Zelmar
