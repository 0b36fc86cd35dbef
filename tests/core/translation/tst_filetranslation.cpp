#include "system/files.h"
#include "testmain.h"
#include "text/coding.h"
#include "text/textfile.h"
#include "translation/filetranslation.h"

#include <QDir>
#include <QFile>

using namespace Dravik;
using namespace Dravik::Translation;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Real file operations; the translation itself marks the text with the target code.
FileJobHooks fileHooks(QStringList *asked, QStringList *told)
{
    FileJobHooks hooks;
    hooks.translate = [](TranslateCall &call) {
        if (call.sourceCode.isEmpty())
            call.sourceCode = QStringLiteral("en");
        return QStringLiteral("[%1] %2").arg(call.targetCode, call.text);
    };
    hooks.exists = [](const QString &path) { return System::pathExists(path); };
    hooks.makeFolder = [](const QString &folder) { return System::makePath(folder); };
    hooks.save = [](const QString &path, const QString &text, bool replace) -> Result<int> {
        int lost = 0;
        if (const Status saved = Text::saveTextFile(path, text, Text::Utf8NoBom, 0, replace, &lost); !saved)
            return saved.error();
        return lost;
    };
    hooks.askReplace = [asked](const QString &path) {
        asked->append(path);
        return Answer::No;
    };
    hooks.tellNewName = [told](const QString &path) { told->append(path); };
    return hooks;
}

} // namespace

class TestFileTranslation : public QObject
{
    Q_OBJECT
private slots:
    void existingOutputAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("writtenName");
        QTest::addColumn<QByteArray>("oldContentAfter");
        QTest::newRow("yes replaces") << int(Answer::Yes) << "film [Spanish].txt" << QByteArray("[es] hello");
        QTest::newRow("no takes a new name") << int(Answer::No) << "film[Spanish]1.txt" << QByteArray("old");
        QTest::newRow("cancel writes nothing") << int(Answer::Cancel) << "" << QByteArray("old");
    }
    void existingOutputAnswers()
    {
        QFETCH(int, answer);
        QFETCH(QString, writtenName);
        QFETCH(QByteArray, oldContentAfter);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("film.txt"));
        writeFile(source, "hello");
        writeFile(dir.filePath(QStringLiteral("film [Spanish].txt")), "old");
        QStringList asked, told;
        FileJobHooks hooks = fileHooks(&asked, &told);
        hooks.askReplace = [&](const QString &path) {
            asked << path;
            return Answer(answer);
        };
        FileJobRequest request { source, QStringLiteral("hello"), {}, { { "es", "Spanish", "Español" } },
            false, {} };
        const FileJobResult result = translateFile(request, hooks);
        QCOMPARE(asked, QStringList { dir.filePath(QStringLiteral("film [Spanish].txt")) });
        QCOMPARE(readFile(dir.filePath(QStringLiteral("film [Spanish].txt"))), oldContentAfter);
        if (writtenName.isEmpty()) {
            QVERIFY(result.cancelled);
            QCOMPARE(result.doneCount, 0);
        } else {
            QCOMPARE(result.doneCount, 1);
            QCOMPARE(result.outcomes.first().outputPath, dir.filePath(writtenName));
            QCOMPARE(readFile(dir.filePath(writtenName)), QByteArray("[es] hello"));
            QCOMPARE(told.isEmpty(), answer != int(Answer::No));
        }
    }

    void folderJobNumbersExistingOutputs()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("film.srt"));
        writeFile(source, "1\r\n");
        QDir(dir.path()).mkdir(QStringLiteral("German"));
        writeFile(dir.filePath(QStringLiteral("German/film.srt")), "a");
        writeFile(dir.filePath(QStringLiteral("German/film[1].srt")), "b");
        QStringList asked, told;
        FileJobRequest request { source, QStringLiteral("x"), QStringLiteral("en"),
            { { "de", "German", {} }, { "fr", "French", {} } }, true, {} };
        const FileJobResult result = translateFile(request, fileHooks(&asked, &told));
        QVERIFY(asked.isEmpty()); // a folder job never asks
        QCOMPARE(result.doneCount, 2);
        QCOMPARE(result.outcomes.at(0).outputPath, dir.filePath(QStringLiteral("German/film[2].srt")));
        QCOMPARE(result.outcomes.at(1).outputPath, dir.filePath(QStringLiteral("French/film.srt")));
        QVERIFY(readFile(dir.filePath(QStringLiteral("French/film.srt"))).contains("Auto translated by"));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("German/film.srt"))), QByteArray("a"));
    }

    void cancelledTranslationEndsTheJob()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.txt"));
        writeFile(source, "x");
        QStringList asked, told;
        FileJobHooks hooks = fileHooks(&asked, &told);
        int calls = 0;
        hooks.translate = [&](TranslateCall &call) {
            ++calls;
            call.cancelled = true;
            return QString();
        };
        FileJobRequest request { source, QStringLiteral("x"), QStringLiteral("en"),
            { { "es", "Spanish", {} }, { "fr", "French", {} } }, false, {} };
        const FileJobResult result = translateFile(request, hooks);
        QCOMPARE(calls, 1);
        QVERIFY(result.cancelled);
        QCOMPARE(result.doneCount, 0);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a [Spanish].txt"))));
    }

    // A symbolic link standing at the output name: without replacing, the
    // link and its target stay and the next free name is written; replacing
    // replaces the link itself, never the file it leads to.
    void linkAtTheOutputName_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("dangling");
        QTest::addColumn<QString>("writtenName");
        QTest::newRow("link, keep") << int(Answer::No) << false << "film[Spanish]1.txt";
        QTest::newRow("dangling link, keep") << int(Answer::No) << true << "film[Spanish]1.txt";
        QTest::newRow("link, replace") << int(Answer::Yes) << false << "film [Spanish].txt";
        QTest::newRow("dangling link, replace") << int(Answer::Yes) << true << "film [Spanish].txt";
    }
    void linkAtTheOutputName()
    {
        QFETCH(int, answer);
        QFETCH(bool, dangling);
        QFETCH(QString, writtenName);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString source = dir.filePath(QStringLiteral("film.txt"));
        writeFile(source, "hello");
        const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
        if (!dangling)
            writeFile(target, "precious");
        const QString link = dir.filePath(QStringLiteral("film [Spanish].txt"));
        QVERIFY(QFile::link(target, link));
        QStringList asked, told;
        FileJobHooks hooks = fileHooks(&asked, &told);
        hooks.askReplace = [&](const QString &) { return Answer(answer); };
        FileJobRequest request { source, QStringLiteral("hello"), QStringLiteral("en"),
            { { "es", "Spanish", {} } }, false, {} };
        const FileJobResult result = translateFile(request, hooks);
        QCOMPARE(result.doneCount, 1);
        QCOMPARE(result.outcomes.first().outputPath, dir.filePath(writtenName));
        QCOMPARE(readFile(dir.filePath(writtenName)), QByteArray("[es] hello"));
        QCOMPARE(QFileInfo(link).isSymLink(), answer == int(Answer::No));
        QCOMPARE(QFileInfo::exists(target), !dangling);
        if (!dangling)
            QCOMPARE(readFile(target), QByteArray("precious"));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).size(), dangling ? 0 : 1);
    }

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.txt"));
        writeFile(source, "x");
        QStringList asked, told;
        FileJobHooks hooks = fileHooks(&asked, &told);
        hooks.save = [](const QString &, const QString &, bool) -> Result<int> {
            return makeError(Error::Unwritable, QStringLiteral("disk full"));
        };
        FileJobRequest request { source, QStringLiteral("x"), QStringLiteral("en"),
            { { "es", "Spanish", {} } }, false, {} };
        const FileJobResult result = translateFile(request, hooks);
        QCOMPARE(result.doneCount, 0);
        QCOMPARE(result.shareText, QStringLiteral("disk full"));
        QVERIFY(!result.outcomes.first().written);
    }
};

DRAVIK_TEST_MAIN_CORE(TestFileTranslation)
#include "tst_filetranslation.moc"
