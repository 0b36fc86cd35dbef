// The engine pool's own cost and what local chains gain: a folder job of
// subtitle files (no translation memory) through the component's own engine
// one file after another (the path without a pool), through a pool of one
// local chain, and through a pool of two. Prints the seconds of each (median
// of three runs, chains warm) and the ratios.
#include "engine/pool/enginepool.h"
#include "engine/zelmartranslator.h"
#include "text/coding.h"
#include "translation/folderjob.h"
#include "translationsession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Dravik;

namespace {

// FILES overrides the count; when it is unset, not a number or not positive,
// qEnvironmentVariableIntValue gives 0 and 60 files are used.
const int fileCount = qEnvironmentVariableIntValue("FILES") > 0 ? qEnvironmentVariableIntValue("FILES") : 60;
constexpr int entriesPerFile = 30;

// Every line different, so that nothing is translated twice.
QString dialogueLine(int n)
{
    // n is split like mixed-radix digits (10 subjects, 9 verbs, 8 objects, 10 times), giving 7200
    // distinct lines before any repeat; n=1234 gives subject 4, verb 123%9=6, object 13%8=5, time
    // 1: "Her mother cleaned the heavy box last week."
    static const char *const subjects[] = { "My brother", "The old teacher", "Your friend", "The doctor",
        "Her mother", "The young man", "Our neighbour", "The driver", "His sister", "The captain" };
    static const char *const verbs[]
        = { "bought", "found", "painted", "sold", "opened", "carried", "cleaned", "forgot", "wanted" };
    static const char *const objects[] = { "a red car", "the blue door", "an old book", "the small boat",
        "a new phone", "the heavy box", "the kitchen window", "a wooden chair" };
    static const char *const times[] = { "yesterday", "last week", "this morning", "on Sunday",
        "before dinner", "after the storm", "in the evening", "at noon", "in May", "at night" };
    return QStringLiteral("%1 %2 %3 %4.")
        .arg(QLatin1String(subjects[n % 10]), QLatin1String(verbs[n / 10 % 9]),
            QLatin1String(objects[n / 90 % 8]), QLatin1String(times[n / 720 % 10]));
}

// Writes fileCount files named e000.srt, e001.srt …; the numbers of the lines they hold run
// consecutively from offset.
QStringList makeFolder(const QString &folder, int offset)
{
    QDir().mkpath(folder);
    QStringList files;
    for (int f = 0; f < fileCount; ++f) {
        QString text;
        for (int i = 0; i < entriesPerFile; ++i) {
            // Entry i starts at i*3 seconds and lasts 0.9 s; i=25 gives s=75, written as
            // 00:01:15,000 --> 00:01:15,900.
            const int s = i * 3;
            text += QStringLiteral("%1\r\n00:%2:%3,000 --> 00:%2:%3,900\r\n%4\r\n\r\n")
                        .arg(i + 1)
                        .arg(s / 60, 2, 10, QLatin1Char('0'))
                        .arg(s % 60, 2, 10, QLatin1Char('0'))
                        .arg(dialogueLine(offset + f * entriesPerFile + i));
        }
        files << folder + QStringLiteral("/e%1.srt").arg(f, 3, 10, QLatin1Char('0'));
        QFile file(files.last());
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    return files;
}

double runJob(const QString &root, int offset, Translation::FolderJobHooks hooks, int workers)
{
    Translation::FolderJobRequest request;
    // The files are written before the clock starts, so only the job itself is timed.
    request.files = makeFolder(root, offset);
    request.targets = { { QStringLiteral("es"), QStringLiteral("Spanish"), {} } };
    request.sourceCode = QStringLiteral("en");
    // noCache keeps the translation memory out, so every line goes to an engine.
    request.textOptions.noCache = true;
    request.workers = workers;
    QElapsedTimer clock;
    clock.start();
    const Translation::FolderJobResult result = Translation::runFolderJob(request, hooks);
    const double seconds = clock.nsecsElapsed() / 1e9;
    // A short job is reported on stderr but still timed and returned.
    if (result.doneCount != fileCount)
        std::fprintf(stderr, "only %d of %d files were translated\n", result.doneCount, fileCount);
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With three runs, index 1 of the sorted values is the middle one.
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // The environment is set before the application object, so the translator's settings and data
    // land in the temporary home.
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    QCoreApplication app(argc, argv);

    Zelmar::ZelmarTranslator translator;
    translator.InitTranslator(QCoreApplication::applicationDirPath() + u'/', QStringLiteral("bench"));
    Session::TranslationSession session(translator);
    Translation::FolderJobHooks hooks;
    hooks.file = session.fileHooks(Text::Utf8, 0);
    // Files are read as UTF-8; a file that cannot be opened gives an Unreadable error carrying its
    // path.
    hooks.load = [](const QString &path) -> Result<QString> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return makeError(Error::Unreadable, path);
        return QString::fromUtf8(file.readAll());
    };
    hooks.messageText = [](int n) { return QString::number(n); };

    // Copies the shared hooks and replaces only translate, which sends each call through the given
    // pool; the pool is captured by reference, so it must outlive every job that uses these hooks.
    const auto poolHooks = [&](Zelmar::EnginePool &pool) {
        Translation::FolderJobHooks pooled = hooks;
        pooled.file.translate = [&translator, &pool](Translation::TranslateCall &call) {
            Zelmar::TranslationInput input { call.text, call.targetCode, call.sourceCode, call.noCache,
                call.nextNumber };
            const auto output = translator.translateWith(pool, input, {});
            if (!output) {
                call.errorText = output.errorMessage();
                return QString();
            }
            // Source code, next number and last time line are copied back into the call, so the
            // following call in the same file carries on from them.
            call.sourceCode = output->sourceCode;
            call.nextNumber = output->nextNumber;
            call.lastTimeLine = output->lastTimeLine;
            return output->text;
        };
        return pooled;
    };

    Zelmar::PoolOptions options;
    // Both pools are built once and serve every run, so their chains stay started between jobs.
    Zelmar::EnginePool one(Zelmar::localChains(1), options);
    Zelmar::EnginePool two(Zelmar::localChains(2), options);
    // Warm every chain first: a pool keeps its chains for the whole job.
    int offset = 0;
    const QString folder = home.path() + QStringLiteral("/job%1");
    int runNumber = 0;
    // Each run gets a new folder, job1, job2 …, so no job reads another's files or output.
    const auto next = [&] { return folder.arg(++runNumber); };
    // Warm-up runs at offset 0; their times are discarded.
    runJob(next(), offset, hooks, 1);
    runJob(next(), offset, poolHooks(one), 1);
    runJob(next(), offset, poolHooks(two), 2);

    std::vector<double> serial, pooledOne, pooledTwo;
    for (int round = 0; round < 3; ++round) {
        // Each round moves 1800 lines on (with the default sizes), so the three rounds and the
        // warm-up together use all 7200 distinct lines; the three jobs within a round share the
        // same lines.
        offset += fileCount * entriesPerFile;
        serial.push_back(runJob(next(), offset, hooks, 1));
        pooledOne.push_back(runJob(next(), offset, poolHooks(one), 1));
        pooledTwo.push_back(runJob(next(), offset, poolHooks(two), 2));
    }
    const double s = median(serial), p1 = median(pooledOne), p2 = median(pooledTwo);
    std::printf("%d files of %d entries, en -> es, median of 3 runs\n", fileCount, entriesPerFile);
    std::printf("serial (component engine)   %.2f s\n", s);
    std::printf("--jobs 1 (pool of one)      %.2f s\n", p1);
    std::printf("--jobs 2 (pool of two)      %.2f s\n", p2);
    // Pool of one against serial: the pool's own cost on one chain.
    std::printf("ratio --jobs 1 / serial     %.3f (want <= 1.05)\n", p1 / s);
    std::printf("speed-up --jobs 2 / --jobs 1 %.2f x\n", p1 / p2);
    // The translator is closed down before the pools and the translator go out of scope.
    translator.CloseDown();
    return 0;
}
