#include "translatecommand.h"

#include "engine/zelmartranslator.h"
#include "settings/profilefile.h"
#include "settings/settingsfile.h"
#include "system/files.h"
#include "text/codepages.h"
#include "text/coding.h"
#include "text/textfile.h"
#include "translation/folderjob.h"
#include "translationsession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <optional>
#include <unistd.h>
#include <variant>

namespace Dravik::Cli {

namespace {

constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

const char kUsageText[]
    = "usage: dravik translate [--to CODE]... [--from CODE|auto] [--coding ID|NAME] [--manual-edit]\n"
      "                        [--no-cache] [--engine NAME] [--overwrite]\n"
      "                        [--recursive] [--ext srt|txt] [--log] FILE|FOLDER...\n"
      "Writes each translation beside its file as \"name [Language].ext\". Without --overwrite an\n"
      "existing output is kept and the next free name is used. A folder is a folder job: every\n"
      "*.srt (or --ext) file, with --recursive also in nested folders, is translated into a language\n"
      "folder beside it, never replacing an existing output; --log writes the job's log file.\n"
      "Options not given come from Settings.ini.\n";

void printLine(FILE *stream, const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int usageError(const QString &reason)
{
    printLine(stderr, QStringLiteral("dravik translate: ") + reason);
    std::fputs(kUsageText, stderr);
    return kUsage;
}

struct Arguments
{
    QStringList to;
    std::optional<QString> from;
    std::optional<int> coding;
    bool manualEdit = false;
    bool noCache = false;
    bool overwrite = false;
    bool recursive = false;
    bool log = false;
    QString extension = QStringLiteral("srt");
    QString engine;
    QStringList files;
};

// Parses the arguments; an error text for a usage error.
std::variant<Arguments, QString> parseArguments(const QStringList &args)
{
    Arguments parsed;
    auto value = [&](int &i) -> std::optional<QString> {
        if (i + 1 >= args.size())
            return std::nullopt;
        return args.at(++i);
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--to")) {
            const auto v = value(i);
            if (!v)
                return QStringLiteral("--to needs a language code");
            parsed.to << v->split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (arg == QLatin1String("--from")) {
            const auto v = value(i);
            if (!v)
                return QStringLiteral("--from needs a language code or auto");
            parsed.from = *v;
        } else if (arg == QLatin1String("--coding")) {
            const auto v = value(i);
            if (!v)
                return QStringLiteral("--coding needs a coding id or name");
            parsed.coding = Text::parseCoding(*v);
            if (!parsed.coding)
                return QStringLiteral("unknown coding '%1'").arg(*v);
        } else if (arg == QLatin1String("--engine")) {
            const auto v = value(i);
            if (!v)
                return QStringLiteral("--engine needs a name");
            parsed.engine = *v;
        } else if (arg == QLatin1String("--manual-edit")) {
            parsed.manualEdit = true;
        } else if (arg == QLatin1String("--no-cache")) {
            parsed.noCache = true;
        } else if (arg == QLatin1String("--overwrite")) {
            parsed.overwrite = true;
        } else if (arg == QLatin1String("--recursive")) {
            parsed.recursive = true;
        } else if (arg == QLatin1String("--log")) {
            parsed.log = true;
        } else if (arg == QLatin1String("--ext")) {
            const auto v = value(i);
            if (!v
                || (v->compare(QLatin1String("srt"), Qt::CaseInsensitive) != 0
                    && v->compare(QLatin1String("txt"), Qt::CaseInsensitive) != 0))
                return QStringLiteral("--ext takes srt or txt");
            parsed.extension = v->toLower();
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            return QString();
        } else if (arg.startsWith(QLatin1String("--"))) {
            return QStringLiteral("unknown option '%1'").arg(arg);
        } else {
            parsed.files << arg;
        }
    }
    if (parsed.files.isEmpty())
        return QStringLiteral("no file given");
    return parsed;
}

// The settings the window would use: Settings.ini when it exists, else the first-run state.
Settings::SettingsState storedSettings()
{
    const QString path = Settings::settingsFilePath();
    if (QFileInfo::exists(path)) {
        if (Result<Settings::ProfileFile> file = Settings::ProfileFile::load(path)) {
            if (Result<Settings::SettingsState> state = Settings::readSettings(file.value()))
                return *state;
        }
    }
    return Settings::firstRunState(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QCoreApplication::applicationDirPath());
}

class ProgressDisplay
{
public:
    explicit ProgressDisplay(bool terminal)
        : m_terminal(terminal)
    {
    }

    void file(const QString &path, const QString &language)
    {
        m_label = QFileInfo(path).fileName() + QStringLiteral(" -> ") + language;
        if (m_terminal)
            show(0);
    }
    void show(int percent)
    {
        if (!m_terminal)
            return;
        const int width = 30;
        const int filled = qBound(0, percent, 100) * width / 100;
        const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char(' '));
        const QByteArray line
            = QStringLiteral("\r[%1] %2% %3").arg(bar).arg(percent, 3).arg(m_label).toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fputs("\x1b[K", stderr);
        std::fflush(stderr);
    }
    void done(const QString &line)
    {
        if (m_terminal)
            std::fputs("\r\x1b[K", stderr);
        printLine(stderr, line);
    }

private:
    bool m_terminal;
    QString m_label;
};

} // namespace

int runTranslate(const QStringList &args)
{
    const auto parsed = parseArguments(args);
    if (const QString *error = std::get_if<QString>(&parsed)) {
        if (error->isEmpty()) {
            std::fputs(kUsageText, stdout);
            return kOk;
        }
        return usageError(*error);
    }
    const Arguments &arguments = std::get<Arguments>(parsed);

    Zelmar::ZelmarTranslator translator;
    translator.InitTranslator(
        QCoreApplication::applicationDirPath() + QLatin1Char('/'), QString::fromLatin1(Session::kAppTitle));
    if (!arguments.engine.isEmpty()) {
        if (const Status chosen = translator.translationOptions().setEngine(arguments.engine); !chosen)
            return usageError(chosen.errorMessage());
    }
    Session::TranslationSession session(translator);
    const Translation::LanguageTable &languages = session.languages();
    const Settings::SettingsState settings = storedSettings();

    QList<Translation::TargetLanguage> targets;
    if (!arguments.to.isEmpty()) {
        for (const QString &code : arguments.to) {
            const std::optional<int> position = languages.findPosition(code.trimmed());
            if (!position)
                return usageError(QStringLiteral("unknown target language '%1'").arg(code));
            targets << session.targetAt(*position);
        }
    } else {
        const QList<int> positions
            = settings.multiple ? settings.multipleTargets : QList<int> { settings.targetLanguage };
        for (int position : positions) {
            if (position >= 0 && position < languages.positionCount())
                targets << session.targetAt(position);
        }
        if (targets.isEmpty())
            return usageError(QStringLiteral("no target language: give --to CODE"));
    }

    QString sourceCode;
    if (arguments.from) {
        if (arguments.from->compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
            const std::optional<int> position = languages.findPosition(arguments.from->trimmed());
            if (!position)
                return usageError(QStringLiteral("unknown source language '%1'").arg(*arguments.from));
            sourceCode = languages.atPosition(*position).code;
        }
    } else if (!settings.autoDetect && settings.sourceLanguage >= 0
        && settings.sourceLanguage < languages.positionCount()) {
        sourceCode = languages.atPosition(settings.sourceLanguage).code;
    }

    const int coding = arguments.coding
        ? *arguments.coding
        : (settings.code ? Text::codingForMenuItem(*settings.code) : int(Text::Ansi));
    int readCodePage = 0;
    if (settings.codePage && *settings.codePage >= 0 && *settings.codePage < Text::fileCodepageMenu().size())
        readCodePage = Text::fileCodepageMenu().at(*settings.codePage);
    readCodePage = Text::resolveCodePage(readCodePage);

    Translation::TranslateTextOptions textOptions;
    textOptions.manualEdit = arguments.manualEdit || settings.options[19];
    textOptions.noCache = arguments.noCache || settings.options[14];
    textOptions.notice = session.noticeContext();

    ProgressDisplay progress(isatty(fileno(stderr)) != 0);
    QObject::connect(&translator, &Zelmar::ZelmarTranslator::TranslateProgress, &translator,
        [&](int percent, const QString &, qint64, const QString &, const QString &) {
            progress.show(percent);
        });

    Translation::FileJobHooks hooks = session.fileHooks(coding, readCodePage);
    hooks.askReplace = [&](const QString &) {
        return arguments.overwrite ? Translation::Answer::Yes : Translation::Answer::No;
    };
    hooks.tellNewName = [&](const QString &path) {
        progress.done(QStringLiteral("dravik translate: an output exists already; writing '%1'").arg(path));
    };
    hooks.askStopAfterCancel = [] { return true; };

    const Translation::MessageText messageText = [&](int n) { return translator.LoadResText(3000 + n); };
    const auto translateFolder = [&](const QString &folder) {
        const QString root = QFileInfo(folder).absoluteFilePath();
        const QStringList files = System::folderFiles(root, arguments.extension, arguments.recursive);
        if (files.isEmpty()) {
            progress.done(QStringLiteral("dravik translate: '%1': %2")
                              .arg(root + QStringLiteral("/*.") + arguments.extension, messageText(58)));
            return 1;
        }
        Translation::FolderJobRequest request;
        request.files = files;
        request.targets = targets;
        request.sourceCode = sourceCode;
        request.textOptions = textOptions;
        request.readCodePage = readCodePage;
        request.writeLog = arguments.log;
        request.summary = Translation::folderJobSummary(messageText, int(files.size()), arguments.extension,
            int(targets.size()), root, arguments.recursive);
        Translation::FolderJobHooks folderHooks;
        folderHooks.file = session.fileHooks(coding, readCodePage);
        folderHooks.messageText = messageText;
        folderHooks.load = [&](const QString &path) -> Result<QString> {
            Result<Text::LoadedText> loaded = Text::loadTextFile(path, 1, readCodePage);
            if (!loaded)
                return loaded.error();
            return loaded->text;
        };
        folderHooks.fileStarting = [&](int n, int total, const QString &path) {
            folderHooks.file.targetStarting = [&, n, total](int, const Translation::TargetLanguage &target,
                                                  const QString &) {
                progress.file(QStringLiteral("%1/%2 %3").arg(n).arg(total).arg(QFileInfo(path).fileName()),
                    target.displayName);
            };
        };
        folderHooks.fileFinished = [&](const QString &path, const Translation::FileJobResult &result) {
            for (const Translation::TargetOutcome &outcome : result.outcomes) {
                if (outcome.written) {
                    progress.done(QStringLiteral("%1 -> %2").arg(path, outcome.outputPath));
                    session.recordTranslation(Settings::settingsFilePath());
                } else {
                    progress.done(
                        QStringLiteral("dravik translate: '%1' into %2: %3")
                            .arg(path, outcome.target.displayName,
                                outcome.error.isEmpty() ? QStringLiteral("cancelled") : outcome.error));
                }
            }
        };
        folderHooks.statusLine = [&](const Translation::TargetOutcome &outcome) {
            return outcome.error.isEmpty()
                ? messageText(49) + QStringLiteral(" => ") + outcome.target.displayName
                : outcome.error;
        };
        const Translation::FolderJobResult result = Translation::runFolderJob(request, folderHooks);
        for (const QString &skipped : result.skippedFiles)
            progress.done(QStringLiteral("dravik translate: '%1' could not be read; skipped").arg(skipped));
        const QString summary = QStringLiteral("%1, %2/%3 %4")
                                    .arg(messageText(49))
                                    .arg(result.doneCount)
                                    .arg(result.fileCount * result.targetCount)
                                    .arg(messageText(27).toLower());
        progress.done(summary);
        if (arguments.log) {
            const QString stamp = Translation::logDateTime(QDateTime::currentDateTime());
            const QString logText
                = result.log + Translation::jobLogEnd(summary, result.stopped ? QString() : root, stamp);
            const QString logFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/dravik/Log files");
            QDir().mkpath(logFolder);
            const QString logPath = logFolder + QLatin1Char('/') + Translation::jobLogFileName(stamp);
            if (const Status saved = Text::saveTextFile(logPath, logText, Text::Utf8, 0); saved)
                progress.done(QStringLiteral("log: %1").arg(logPath));
            else
                progress.done(QStringLiteral("dravik translate: cannot write the log '%1': %2")
                                  .arg(logPath, saved.errorMessage()));
        }
        return result.failedCount;
    };

    int failures = 0;
    for (const QString &path : arguments.files) {
        if (QFileInfo(path).isDir()) {
            failures += translateFolder(path);
            continue;
        }
        const Result<Text::LoadedText> loaded = Text::loadTextFile(path, 1, readCodePage);
        if (!loaded) {
            progress.done(QStringLiteral("dravik translate: %1").arg(loaded.errorMessage()));
            ++failures;
            continue;
        }
        if (loaded->text.trimmed().isEmpty()) {
            progress.done(QStringLiteral("dravik translate: '%1': the file holds no text").arg(path));
            ++failures;
            continue;
        }
        Translation::FileJobRequest request;
        request.sourcePath = QFileInfo(path).absoluteFilePath();
        request.sourceText = loaded->text;
        request.sourceCode = sourceCode;
        request.targets = targets;
        request.textOptions = textOptions;
        hooks.targetStarting = [&](int, const Translation::TargetLanguage &target, const QString &) {
            progress.file(path, target.displayName);
        };
        const Translation::FileJobResult result = Translation::translateFile(request, hooks);
        for (const Translation::TargetOutcome &outcome : result.outcomes) {
            if (outcome.written) {
                progress.done(QStringLiteral("%1 -> %2").arg(path, outcome.outputPath));
                session.recordTranslation(Settings::settingsFilePath());
            } else {
                const QString reason = outcome.error.isEmpty() ? QStringLiteral("cancelled") : outcome.error;
                progress.done(QStringLiteral("dravik translate: '%1' into %2: %3")
                                  .arg(path, outcome.target.displayName, reason));
                ++failures;
            }
        }
        if (result.outcomes.size() < targets.size() && !result.shareText.isEmpty())
            failures += int(targets.size() - result.outcomes.size());
    }
    translator.CloseDown();
    return failures == 0 ? kOk : kFailure;
}

} // namespace Dravik::Cli
