/*
 * Implements "dravik translate". It first parses and checks every option. It then builds a
 * TranslationSession on a ZelmarTranslator, with the window's stored settings filling in whatever
 * was not given. Folders are translated through runFolderJob and plain files through
 * translateFile. When --jobs, --server, several files or a folder are given, an EnginePool is
 * built, translations go through it, files are spread over runOnWorkers, and Ctrl+C sets a shared
 * flag that cancels the engines and stops the jobs. All printing goes through lambdas that lock
 * one mutex, so worker threads and the progress line never interleave.
 */
#include "translatecommand.h"

#include "commandparser.h"
#include "engine/pool/enginepool.h"
#include "engine/pool/poolmeter.h"
#include "engine/zelmartranslator.h"
#include "settings/effectivesettings.h"
#include "settings/settingsfile.h"
#include "subtitle/formatregistry.h"
#include "system/files.h"
#include "text/coding.h"
#include "translation/folderjob.h"
#include "translationsession.h"
#include "util/workers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QStandardPaths>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Dravik::Cli {

namespace {

// A single stderr line redrawn in place with "\r" and an erase-to-end sequence, and only on a
// terminal. Off a terminal, file() only stores its label.
class ProgressDisplay
{
public:
    explicit ProgressDisplay(bool terminal)
        : m_terminal(terminal)
    {
    }

    void file(const QString &path, const QString &language)
    {
        // The label is the file's name after its last '/', then " -> " and the language.
        // "/a/b.srt" with "French" gives "b.srt -> French".
        m_label = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(" -> ") + language;
        if (m_terminal)
            show(0);
    }
    void show(int percent)
    {
        if (!m_terminal)
            return;
        const int width = 30;
        // Only the bar is clamped to 0..100. 45% fills 45 * 30 / 100 = 13 cells with '#' and
        // leaves 17 spaces. The printed number is the value given, right-aligned in 3 columns.
        const int filled = qBound(0, percent, 100) * width / 100;
        const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char(' '));
        const QByteArray line
            = QStringLiteral("\r[%1] %2% %3").arg(bar).arg(percent, 3).arg(m_label).toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        // This erases what a longer earlier line left after the new text.
        std::fputs("\x1b[K", stderr);
        std::fflush(stderr);
    }
    // A whole line of its own making (the pool's progress), on a terminal only.
    void showLine(const QString &text)
    {
        if (!m_terminal)
            return;
        const QByteArray line = (QStringLiteral("\r") + text).toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fputs("\x1b[K", stderr);
        std::fflush(stderr);
    }
    // Ends the progress line (on a terminal) before a line of its own.
    void clear()
    {
        // The line is erased and the cursor is left at its start, so the next message begins on a
        // clean line.
        if (m_terminal)
            std::fputs("\r\x1b[K", stderr);
    }

private:
    bool m_terminal;
    QString m_label;
};

// Set by Ctrl+C during a pooled job: every engine stops, nothing more is written.
std::atomic<bool> interrupted { false };

// The handler only stores the flag and restores the default action. The flag is read by the pool's
// cancel callback, by the waiting callbacks and by each worker's loop.
extern "C" void onInterrupt(int)
{
    interrupted = true;
    // A second Ctrl+C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

QString absolutePath(const QString &path)
{
    // A relative path is joined to the current folder, and the result is cleaned, so "a/../b.srt"
    // becomes "<current>/b.srt".
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path)
                                      : QDir::cleanPath(System::currentFolder() + u'/' + path);
}

} // namespace

int runTranslate(const QStringList &args)
{
    CommandParser command(QStringLiteral("translate"), QStringLiteral("[OPTIONS] [--] FILE|FOLDER..."),
        QStringLiteral(
            "Translates each file the way the window's \"Start translating\" does and writes the "
            "translation\n"
            "beside it as \"name [Language].ext\". Without --overwrite an existing output is kept and the "
            "next\n"
            "free name is used. A folder is a folder job: every *.srt (or --ext) file in it, with "
            "--recursive\n"
            "also in nested folders, is translated into a language folder beside it, never replacing an\n"
            "existing output. Options not given come from the window's settings."));
    const QCommandLineOption to(QStringLiteral("to"),
        QStringLiteral("Target language (code or English name); repeat it or give a comma list."),
        QStringLiteral("CODE"));
    const QCommandLineOption from(QStringLiteral("from"),
        QStringLiteral("Source language, or auto to detect it."), QStringLiteral("CODE"));
    const QCommandLineOption coding(QStringLiteral("coding"),
        QStringLiteral(
            "Coding of the outputs: an id (0, 1, 1200, 1201, 12000, 12001, 65000, 65001) or a name."),
        QStringLiteral("ID|NAME"));
    const QCommandLineOption manualEdit(
        QStringLiteral("manual-edit"), QStringLiteral("Add the \"manually edited by\" subtitle entry."));
    const QCommandLineOption noCache(
        QStringLiteral("no-cache"), QStringLiteral("Do not take translations from the translation memory."));
    const QCommandLineOption engine(
        QStringLiteral("engine"), QStringLiteral("Translation engine for this run."), QStringLiteral("NAME"));
    const QCommandLineOption overwrite(
        QStringLiteral("overwrite"), QStringLiteral("Replace an existing output (never a link's target)."));
    const QCommandLineOption recursive(
        QStringLiteral("recursive"), QStringLiteral("Folders: include nested folders."));
    const QCommandLineOption extension(QStringLiteral("ext"),
        QStringLiteral("Folders: the files to take, srt (default), vtt, ass, ssa or txt."),
        QStringLiteral("EXT"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Folders: write the job's log file."));
    const QCommandLineOption readCodePage(QStringLiteral("read-codepage"),
        QStringLiteral("The code page of files without signature that are not UTF-8, and of ANSI outputs; "
                       "0 is the locale's."),
        QStringLiteral("N"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
        QStringLiteral("Translate with N warm local Apertium chains at once (default for folders and several "
                       "files: one per core, none when --server is given)."),
        QStringLiteral("N"));
    const QCommandLineOption server(QStringLiteral("server"),
        QStringLiteral("Add a server to the engines: apy=URL or libretranslate=URL, optionally with ,slots=N "
                       "(requests at once) and ,timeout=S (seconds); repeat it for more servers."),
        QStringLiteral("KIND=URL"));
    const QCommandLineOption quiet(
        QStringLiteral("quiet"), QStringLiteral("Print only the outputs written and the errors."));
    for (const QCommandLineOption &option : { to, from, coding, manualEdit, noCache, engine, overwrite,
             recursive, extension, log, readCodePage, jobs, server, quiet })
        command.addOption(option);
    command.parser().addPositionalArgument(
        QStringLiteral("FILE|FOLDER"), QStringLiteral("Files and folders to translate."));
    if (const std::optional<int> ended = command.parse(args))
        return *ended;
    const QCommandLineParser &parsed = command.parser();

    // Each file or folder once, however often or under whatever names it is given.
    QStringList files;
    // Seen keys are device:inode when stat succeeds, and otherwise the absolute cleaned path. A
    // missing file given as "a" and as "./a" is kept once and fails once.
    QSet<QString> seen;
    for (const QString &given : parsed.positionalArguments()) {
        // The same file is the same device and inode, whatever its name's bytes.
        struct stat info;
        const QString key = ::stat(System::encodeName(given).constData(), &info) == 0
            ? QStringLiteral("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino))
            : absolutePath(given);
        if (!seen.contains(key)) {
            seen.insert(key);
            files << given;
        }
    }
    // This also catches the case where no argument was given at all.
    if (files.isEmpty())
        return command.usageError(QStringLiteral("no file given"));
    std::optional<int> outputCoding;
    if (parsed.isSet(coding)) {
        outputCoding = Text::parseCoding(parsed.value(coding));
        if (!outputCoding)
            return command.usageError(QStringLiteral("unknown coding '%1'").arg(parsed.value(coding)));
    }
    std::optional<int> givenCodePage;
    if (parsed.isSet(readCodePage)) {
        givenCodePage = parseCodePage(parsed.value(readCodePage));
        if (!givenCodePage)
            return command.usageError(
                QStringLiteral("unknown code page '%1'").arg(parsed.value(readCodePage)));
    }
    QString folderExtension = QStringLiteral("srt");
    if (parsed.isSet(extension)) {
        // The extension is lowered and loses one leading dot, so "--ext .VTT" becomes "vtt".
        folderExtension = parsed.value(extension).toLower();
        if (folderExtension.startsWith(QLatin1Char('.')))
            folderExtension.remove(0, 1);
        // Only "txt" and the registry's subtitle extensions are accepted. The error lists the
        // registry's extensions.
        if (folderExtension != QLatin1String("txt")
            && !Subtitle::subtitleExtensions().contains(folderExtension))
            return command.usageError(QStringLiteral("--ext takes %1 or txt")
                                          .arg(Subtitle::subtitleExtensions().join(QStringLiteral(", "))));
    }

    std::optional<int> chainCount;
    if (parsed.isSet(jobs)) {
        bool number = false;
        const int value = parsed.value(jobs).toInt(&number);
        // "0", "65" or "abc" is a usage error; chainCount stays empty when --jobs is not given.
        if (!number || value < 1 || value > 64)
            return command.usageError(QStringLiteral("--jobs takes a whole number from 1 to 64"));
        chainCount = value;
    }
    QList<Zelmar::PoolMember> servers;
    // Each --server value is parsed in turn. The first one that does not parse ends the command
    // with a usage error.
    for (const QString &value : parsed.values(server)) {
        const Result<Zelmar::PoolMember> member = Zelmar::parseServerOption(value);
        if (!member)
            return command.usageError(member.errorMessage());
        servers << *member;
    }
    const bool beQuiet = parsed.isSet(quiet);

    Zelmar::ZelmarTranslator translator;
    translator.InitTranslator(
        QCoreApplication::applicationDirPath() + QLatin1Char('/'), QString::fromLatin1(Session::kAppTitle));
    if (parsed.isSet(engine)) {
        if (const Status chosen = translator.translationOptions().setEngine(parsed.value(engine)); !chosen)
            return command.usageError(chosen.errorMessage());
    }
    Session::TranslationSession session(translator);
    const Translation::LanguageTable &languages = session.languages();
    const QString settingsPath = Settings::settingsFilePath();
    const Settings::EffectiveSettings settings = Settings::effectiveSettings(settingsPath, languages,
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QCoreApplication::applicationDirPath());
    // Unreadable settings give only a warning, and the job goes on with first-start values.
    if (settings.problem.code != Error::None)
        command.warning(QStringLiteral("the settings were not read, the first-start values are used: %1")
                            .arg(settings.problem.message));

    // Targets: each language once, in the order given.
    QList<int> targetPositions;
    // Each --to is split on commas, and empty pieces such as those in "fr,,de" are skipped. "--to
    // fr,de --to fr" gives the positions of fr and de, each once, in that order.
    if (parsed.isSet(to)) {
        for (const QString &value : parsed.values(to)) {
            for (QString code : value.split(QLatin1Char(','))) {
                code = code.trimmed();
                if (code.isEmpty())
                    continue;
                const std::optional<int> position = languages.findPosition(code);
                if (!position)
                    return command.usageError(QStringLiteral("unknown target language '%1'").arg(code));
                if (!targetPositions.contains(*position))
                    targetPositions << *position;
            }
        }
    } else {
        // Without --to, the targets chosen in the window's settings are used.
        targetPositions = settings.targetPositions;
    }
    if (targetPositions.isEmpty())
        return command.usageError(QStringLiteral("no target language: give --to CODE"));
    QList<Translation::TargetLanguage> targets;
    for (int position : targetPositions)
        targets << session.targetAt(position);
    const QStringList outputFolders = Translation::outputFolderNames(languages);

    // The source comes from the settings unless --from is given. "auto", in any case, leaves it
    // empty.
    QString sourceCode = settings.sourceCode;
    if (parsed.isSet(from)) {
        const QString value = parsed.value(from).trimmed();
        sourceCode.clear();
        if (value.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
            const std::optional<int> position = languages.findPosition(value);
            if (!position)
                return command.usageError(QStringLiteral("unknown source language '%1'").arg(value));
            sourceCode = languages.atPosition(*position).code;
        }
    }

    // The code page serves both for reading sources and for ANSI outputs, as the --read-codepage
    // help says.
    const int saveCoding = outputCoding ? *outputCoding : settings.saveCoding;
    const int codePage = givenCodePage ? *givenCodePage : settings.readCodePage;
    Translation::TranslateTextOptions textOptions;
    // These flags are combined with OR, so the command line can turn them on but never off.
    textOptions.manualEdit = parsed.isSet(manualEdit) || settings.manualEdit;
    textOptions.noCache = parsed.isSet(noCache) || settings.noCache;
    textOptions.notice = session.noticeContext();

    const bool terminal = isatty(fileno(stderr)) != 0;
    // --quiet turns the progress line off even on a terminal.
    ProgressDisplay progress(terminal && !beQuiet);
    // Several files at once print from several threads: one line at a time.
    std::recursive_mutex printing;
    // The mutex is recursive because report holds it while calling warn, fail and printOutput,
    // which lock it again on the same thread. say and warn are silenced by --quiet, while fail and
    // printOutput always print.
    const auto say = [&](const QString &line) {
        std::lock_guard<std::recursive_mutex> guard(printing);
        if (beQuiet)
            return;
        progress.clear();
        printLine(stderr, line);
    };
    const auto fail = [&](const QString &line) {
        std::lock_guard<std::recursive_mutex> guard(printing);
        progress.clear();
        command.error(line);
    };
    const auto warn = [&](const QString &line) {
        std::lock_guard<std::recursive_mutex> guard(printing);
        if (beQuiet)
            return;
        progress.clear();
        command.warning(line);
    };
    const auto printOutput = [&](const QString &line) {
        std::lock_guard<std::recursive_mutex> guard(printing);
        progress.clear();
        printLine(stdout, line);
    };

    // Several files, a folder, or engines asked for: a pool of engines for the job.
    const bool anyFolder
        = std::any_of(files.cbegin(), files.cend(), [](const QString &f) { return System::folderExists(f); });
    // A pool is made when --jobs or --server is given, when there are several files, or when any
    // argument is a folder. A single plain file without these goes through the translator
    // directly.
    std::unique_ptr<Zelmar::EnginePool> pool;
    if (chainCount || !servers.isEmpty() || files.size() > 1 || anyFolder) {
        const Zelmar::TranslationOptions &engineOptions = translator.translationOptions();
        Zelmar::PoolOptions options;
        QString problem;
        QString note;
        options.engine = engineOptions.engineSettings(&problem, &note);
        // Not given here: the window's choice in Translation settings.
        if (!chainCount && engineOptions.jobChains() > 0)
            chainCount = engineOptions.jobChains();
        // The servers from the settings are used only when no --server was given. Those that do
        // not parse are warned about and left out.
        if (!parsed.isSet(server)) {
            for (const QString &value : engineOptions.jobServers()) {
                const Result<Zelmar::PoolMember> member = Zelmar::parseServerOption(value);
                if (member)
                    servers << *member;
                else
                    warn(QStringLiteral("Translation settings: %1; left out").arg(member.errorMessage()));
            }
        }
        // With no chains and no servers, a problem in the engine settings ends the command with
        // status 1 before any pool is built.
        if (!chainCount && servers.isEmpty() && !problem.isEmpty()) {
            fail(problem);
            return ExitFailure;
        }
        const QList<Zelmar::PoolMember> members
            = Zelmar::jobEngines(chainCount, servers, engineOptions.engine(), options.engine);
        // A LibreTranslate member with no key in the engine settings takes the stored key. When
        // that key cannot be read, its error becomes a warning.
        if (std::any_of(members.cbegin(), members.cend(),
                [](const Zelmar::PoolMember &m) { return m.kind == QLatin1String("libretranslate"); })
            && options.engine.apiKey.isEmpty()) {
            const Result<QString> key = translator.translationOptions().apiKey();
            if (key)
                options.engine.apiKey = *key;
            else
                note = key.errorMessage();
        }
        if (!note.isEmpty())
            warn(note);
        pool = std::make_unique<Zelmar::EnginePool>(members, options);
        // Pool events are passed to warn, so --quiet hides them.
        pool->setEventSink([&](const QString &event) { warn(event); });
    }
    // Translations through the pool, with the component's memory; the engine
    // notes (which engine, every retry) go with each result into the log.
    const Translation::TranslateFunction poolTranslate = [&](Translation::TranslateCall &call) -> QString {
        // The callback dereferences pool, so it is installed in the hooks only when a pool exists.
        // Cancelling follows the interrupt flag.
        Zelmar::TranslateControl control;
        control.cancelled = [] { return interrupted.load(); };
        return translator.translateCall(*pool, call, control);
    };
    // The handler is installed only for pooled jobs. Without a pool, Ctrl+C keeps its default
    // action.
    if (pool)
        std::signal(SIGINT, onInterrupt);
    // Returns a waiting callback that keeps the meter's address. Each meter lives in an optional
    // that outlasts the job using it. Every call turns a pending interrupt into pool->cancel(),
    // then redraws the pool's line.
    const auto waitingFor = [&](const Zelmar::PoolMeter &meter) {
        return [&, shown = &meter] {
            if (interrupted)
                pool->cancel();
            std::lock_guard<std::recursive_mutex> guard(printing);
            progress.showLine(shown->line(true));
        };
    };
    // The translator's percentage drives the bar, which does nothing off a terminal or under
    // --quiet.
    QObject::connect(&translator, &Zelmar::ZelmarTranslator::TranslateProgress, &translator,
        [&](int percent, const QString &, qint64, const QString &, const QString &) {
            progress.show(percent);
        });

    const bool replace = parsed.isSet(overwrite);
    // Hooks are built fresh for every file and folder job, so a job's own changes do not carry
    // over to the next one.
    const auto baseHooks = [&] {
        Translation::FileJobHooks hooks = session.fileHooks(saveCoding, codePage);
        if (pool)
            hooks.translate = poolTranslate;
        // The answer is Yes only with --overwrite. With No, the job picks another name and
        // tellNewName reports it.
        hooks.askReplace = [replace](const QString &) {
            return replace ? Translation::Answer::Yes : Translation::Answer::No;
        };
        hooks.tellNewName = [&](const QString &path) {
            say(QStringLiteral("an output exists already; writing '%1'").arg(path));
        };
        // After any cancel the job always stops rather than going on with the next target.
        hooks.askStopAfterCancel = [] { return true; };
        return hooks;
    };
    // What each target of a file came to: its output, or why it failed, and the warnings on the way.
    const auto report = [&](const QString &path, const Translation::FileJobResult &result) {
        // Returns the number of failed targets. Each written output is also recorded in the
        // settings file under the print lock, because workers finish on several threads.
        int failed = 0;
        for (const Translation::TargetOutcome &outcome : result.outcomes) {
            if (!outcome.translated.infoText.isEmpty())
                warn(QStringLiteral("'%1' into %2: %3")
                         .arg(path, outcome.target.displayName, outcome.translated.infoText));
            if (outcome.written) {
                printOutput(QStringLiteral("%1 -> %2").arg(path, outcome.outputPath));
                if (outcome.lostCharacters > 0)
                    warn(QStringLiteral(
                        "'%1': %2 character(s) could not be written in the chosen coding and became \"?\"")
                             .arg(outcome.outputPath)
                             .arg(outcome.lostCharacters));
                std::lock_guard<std::recursive_mutex> guard(printing);
                session.recordTranslation(settingsPath, outcome.translated.bytes);
            } else {
                fail(QStringLiteral("'%1' into %2: %3")
                         .arg(path, outcome.target.displayName,
                             outcome.error.isEmpty() ? translator.LoadResText(3003) : outcome.error));
                ++failed;
            }
        }
        return failed;
    };

    // Message n is resource text 3000 + n, as the folder job helpers expect.
    const Translation::MessageText messageText = [&](int n) { return translator.LoadResText(3000 + n); };
    const auto translateFolder = [&](const QString &folder) {
        const QString root = absolutePath(folder);
        // The predicate is true for files the chosen extension does not take and for outputs of
        // earlier jobs, so outputs are not translated again.
        const QStringList found = System::folderFiles(
            root, QString(), parsed.isSet(recursive), nullptr, [&](const QString &file) {
                return !Subtitle::folderJobTakes(file, folderExtension)
                    || Translation::isJobOutput(file, root, outputFolders);
            });
        // A folder with no matching file counts as one failure.
        if (found.isEmpty()) {
            fail(QStringLiteral("'%1': %2")
                     .arg(root + QStringLiteral("/*.") + folderExtension, messageText(58)));
            return 1;
        }
        Translation::FolderJobRequest request;
        request.files = found;
        request.targets = targets;
        request.sourceCode = sourceCode;
        request.textOptions = textOptions;
        request.readCodePage = codePage;
        request.writeLog = parsed.isSet(log);
        request.summary = Translation::folderJobSummary(messageText, int(found.size()), folderExtension,
            int(targets.size()), root, parsed.isSet(recursive));
        Translation::FolderJobHooks folderHooks;
        folderHooks.file = baseHooks();
        folderHooks.messageText = messageText;
        // Without a load hook each file is read in pieces while it is translated.
        std::optional<Zelmar::PoolMeter> meter;
        // With a pool, the folder job uses one worker per pool slot, and the meter counts the
        // folder's files.
        if (pool) {
            // Files go to the engines as they free; the pool's line shows the whole job.
            meter.emplace(int(found.size()), *pool);
            request.workers = pool->slotCount();
            folderHooks.waiting = waitingFor(*meter);
            folderHooks.stopRequested = [] { return interrupted.load(); };
        } else {
            // Without a pool, each file's start replaces the per-target hook, so the label reads
            // "n/total path -> language".
            folderHooks.fileStarting = [&](int n, int total, const QString &path) {
                folderHooks.file.targetStarting
                    = [&, n, total](int, const Translation::TargetLanguage &target, const QString &) {
                          progress.file(
                              QStringLiteral("%1/%2 %3").arg(n).arg(total).arg(path), target.displayName);
                      };
            };
        }
        // Each finished file is reported at once. Off a terminal, the meter's line is printed as
        // an ordinary line after each file.
        folderHooks.fileFinished = [&](const QString &path, const Translation::FileJobResult &result) {
            report(path, result);
            if (meter) {
                meter->fileDone();
                if (!terminal)
                    say(meter->line(false));
            }
        };
        const Translation::FolderJobResult result = Translation::runFolderJob(request, folderHooks);
        for (const QString &reason : result.skipReasons)
            fail(QStringLiteral("%1; skipped").arg(reason));
        // The summary counts the targets done against files × targets. Three files with two
        // targets give ".../6".
        const QString summary = QStringLiteral("%1, %2/%3 %4")
                                    .arg(messageText(49))
                                    .arg(result.doneCount)
                                    .arg(result.fileCount * result.targetCount)
                                    .arg(messageText(27).toLower());
        say(summary);
        if (request.writeLog) {
            const QString stamp = Translation::logDateTime(QDateTime::currentDateTime());
            // When the job was stopped, the log's end is written without the folder.
            const QString logText
                = result.log + Translation::jobLogEnd(summary, result.stopped ? QString() : root, stamp);
            const Result<QString> written
                = Translation::writeJobLog(Translation::jobLogFolder(), stamp, logText);
            if (written)
                say(QStringLiteral("log: %1").arg(*written));
            else
                fail(QStringLiteral("the log was not written: %1").arg(written.errorMessage()));
        }
        // The folder adds its own failed count to the command's total.
        return result.failedCount;
    };

    // This is atomic because workers add to it from several threads.
    std::atomic<int> failures { 0 };
    QStringList plainFiles;
    // Folders run first, one after another, before any plain file. Plain files keep the order they
    // were given in.
    for (const QString &given : files) {
        if (System::folderExists(given))
            failures += translateFolder(given);
        else
            plainFiles << given;
    }
    std::optional<Zelmar::PoolMeter> meter;
    if (pool)
        meter.emplace(int(plainFiles.size()), *pool);
    const auto translateOne = [&](int index) {
        const QString &given = plainFiles.at(index);
        // The file is read in pieces while it is translated; here only as far as its first text.
        const Result<bool> holdsText = Translation::fileHoldsText(given, codePage);
        if (!holdsText) {
            fail(holdsText.errorMessage());
            ++failures;
            return true;
        }
        if (!*holdsText) {
            fail(QStringLiteral("'%1' is empty: it holds no text").arg(given));
            ++failures;
            return true;
        }
        Translation::FileJobRequest request;
        request.sourcePath = absolutePath(given);
        request.readSourceFile = true;
        request.readCodePage = codePage;
        request.keepText = false;
        request.sourceCode = sourceCode;
        request.targets = targets;
        request.textOptions = textOptions;
        Translation::FileJobHooks hooks = baseHooks();
        // Without a pool, the label follows each target of the file.
        if (!pool)
            hooks.targetStarting = [&](int, const Translation::TargetLanguage &target, const QString &) {
                progress.file(given, target.displayName);
            };
        const Translation::FileJobResult result = Translation::translateFile(request, hooks);
        // The lock is held over the report and the lines after it, so each file's lines stay
        // together.
        std::lock_guard<std::recursive_mutex> guard(printing);
        failures += report(given, result);
        // Targets after a failure or a cancel were not translated.
        for (qsizetype t = result.outcomes.size(); t < targets.size(); ++t) {
            // With 3 targets and 1 outcome, two "not translated" lines are printed and 2 failures
            // are added.
            fail(QStringLiteral(
                "'%1' into %2: not translated, the job stopped for this file before this language")
                     .arg(given, targets.at(t).displayName));
            ++failures;
        }
        if (meter) {
            meter->fileDone();
            if (!terminal)
                say(meter->line(false));
        }
        // Returns false once Ctrl+C has been pressed.
        return !interrupted;
    };
    // Without a pool, a single worker is used. The waiting callback exists only when there is a
    // meter.
    runOnWorkers(int(plainFiles.size()), pool ? pool->slotCount() : 1, translateOne,
        meter ? std::function<void()>(waitingFor(*meter)) : std::function<void()>());
    if (pool) {
        progress.clear();
        // The default Ctrl+C action is restored. A cancel counts as one more failure even when
        // every file was written.
        std::signal(SIGINT, SIG_DFL);
        if (interrupted) {
            fail(QStringLiteral("cancelled: the engines were stopped; files not finished were not written"));
            ++failures;
        }
        // The pool is destroyed before the translator is closed down.
        pool.reset();
    }
    translator.CloseDown();
    // Any failed target, unreadable file or cancel gives status 1.
    return failures == 0 ? ExitOk : ExitFailure;
}

} // namespace Dravik::Cli
