#include "testmain.h"
#include "translation/folderjob.h"

#include <QDir>
#include <QFile>

using namespace Dravik;
using namespace Dravik::Translation;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString messageText(int n)
{
    switch (n) {
    case 24:
        return QStringLiteral("Language");
    case 25:
        return QStringLiteral("Languages");
    case 26:
        return QStringLiteral("File");
    case 27:
        return QStringLiteral("Files");
    case 31:
        return QStringLiteral("Subfolders");
    case 40:
        return QStringLiteral("selected");
    case 41:
        return QStringLiteral("to translate into");
    case 51:
        return QStringLiteral("same as source");
    case 59:
        return QStringLiteral("to translate into");
    default:
        return QStringLiteral("#%1").arg(n);
    }
}

// Real files; the translation marks the text with its target.
FolderJobHooks hooks(int *translations)
{
    FolderJobHooks hooks;
    hooks.file.translate = [translations](TranslateCall &call) {
        ++*translations;
        call.sourceCode = QStringLiteral("en");
        return QStringLiteral("[%1] %2").arg(call.targetCode, call.text);
    };
    hooks.file.exists = [](const QString &path) { return QFileInfo::exists(path); };
    hooks.file.makeFolder = [](const QString &folder) -> Status {
        return QDir().mkpath(folder) ? Status(Done {}) : Status(makeError(Error::Unwritable, folder));
    };
    hooks.file.save = [](const QString &path, const QString &text) -> Status {
        QFile file(path);
        if (!file.open(QIODevice::NewOnly))
            return makeError(Error::Exists, path);
        file.write(text.toUtf8());
        return Done {};
    };
    hooks.load = [](const QString &path) -> Result<QString> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return makeError(Error::Unreadable, path);
        return QString::fromUtf8(file.readAll());
    };
    hooks.messageText = messageText;
    hooks.now = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 20, 30)); };
    return hooks;
}

} // namespace

class TestFolderJob : public QObject
{
    Q_OBJECT
private slots:
    void threeFilesTwoTargetsGiveSixOutputsAndALog()
    {
        QTemporaryDir dir;
        QStringList files;
        for (const char *name : { "a.txt", "b.txt", "sub/c.txt" }) {
            files << dir.filePath(QString::fromLatin1(name));
            writeFile(files.last(), "hello");
        }
        // An earlier result is never replaced: the next numbered name is taken.
        writeFile(dir.filePath(QStringLiteral("Spanish/a.txt")), "old");
        writeFile(dir.filePath(QStringLiteral("Spanish/a[1].txt")), "old");

        int translations = 0;
        FolderJobRequest request;
        request.files = files;
        request.targets = { { "es", "Spanish", {} }, { "fr", "French", {} } };
        request.writeLog = true;
        request.summary = folderJobSummary(messageText, 3, QStringLiteral("txt"), 2, dir.path(), true);
        const FolderJobResult result = runFolderJob(request, hooks(&translations));

        QCOMPARE(result.doneCount, 6);
        QCOMPARE(translations, 6);
        QCOMPARE(result.failedCount, 0);
        QVERIFY(!result.stopped);
        for (const char *out : { "Spanish/a[2].txt", "French/a.txt", "Spanish/b.txt", "French/b.txt",
                 "sub/Spanish/c.txt", "sub/French/c.txt" })
            QVERIFY2(QFileInfo::exists(dir.filePath(QString::fromLatin1(out))), out);

        QVERIFY(
            request.summary.startsWith(QStringLiteral("3 *.txt- files to translate into 2 languages:\r\n")));
        QVERIFY(request.summary.endsWith(QStringLiteral(" + Subfolders")));
        const QStringList lines = result.log.split(QStringLiteral("\r\n"));
        QVERIFY(lines.first().contains(QStringLiteral(" START LOGFILE")));
        // Each target's entry: output (size), blank, time, source (size), status line.
        const int first = int(
            lines.indexOf(dir.filePath(QStringLiteral("Spanish/a[2].txt")) + QStringLiteral(" (10 bytes)")));
        QVERIFY(first > 0);
        QCOMPARE(lines.at(first + 1), QString());
        QCOMPARE(lines.at(first + 3), files.at(0) + QStringLiteral("    (5 bytes)"));
        QCOMPARE(lines.at(first + 5),
            dir.filePath(QStringLiteral("French/a.txt")) + QStringLiteral(" (10 bytes)"));
        QVERIFY(!jobLogFileName(QStringLiteral("13/12/2026 10:20")).contains(QLatin1Char(':')));
        QVERIFY(!jobLogFileName(QStringLiteral("13/12/2026 10:20")).contains(QLatin1Char('/')));
        QVERIFY(jobLogEnd(QStringLiteral("done"), QString(), QStringLiteral("t"))
                    .endsWith(QStringLiteral(" END LOGFILE     *************************")));
    }

    void cancelDuringSecondFileStopsAfterIt()
    {
        QTemporaryDir dir;
        QStringList files;
        for (const char *name : { "a.txt", "b.txt", "c.txt" }) {
            files << dir.filePath(QString::fromLatin1(name));
            writeFile(files.last(), "hello");
        }
        int translations = 0;
        FolderJobHooks jobHooks = hooks(&translations);
        const auto translate = jobHooks.file.translate;
        jobHooks.file.translate = [&](TranslateCall &call) {
            if (call.text == QStringLiteral("hello") && translations == 1) {
                ++translations;
                call.cancelled = true;
                return QString();
            }
            return translate(call);
        };
        QStringList started;
        jobHooks.fileStarting = [&](int, int, const QString &path) { started << path; };
        FolderJobRequest request;
        request.files = files;
        request.targets = { { "es", "Spanish", {} } };
        const FolderJobResult result = runFolderJob(request, jobHooks);
        QVERIFY(result.stopped);
        QCOMPARE(started, (QStringList { files.at(0), files.at(1) }));
        QCOMPARE(result.doneCount, 1);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Spanish/c.txt"))));
    }

    void unreadableFileIsSkipped()
    {
        QTemporaryDir dir;
        int translations = 0;
        FolderJobRequest request;
        request.files = { dir.filePath(QStringLiteral("missing.txt")) };
        request.targets = { { "es", "Spanish", {} } };
        const FolderJobResult result = runFolderJob(request, hooks(&translations));
        QCOMPARE(result.skippedFiles, request.files);
        QCOMPARE(translations, 0);
        QCOMPARE(result.failedCount, 1);
    }
};

DRAVIK_TEST_MAIN_CORE(TestFolderJob)
#include "tst_folderjob.moc"
