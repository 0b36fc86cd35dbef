#include "testmain.h"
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
    hooks.exists = [](const QString &path) { return QFileInfo::exists(path); };
    hooks.makeFolder = [](const QString &folder) -> Status {
        if (QDir().mkpath(folder))
            return Done {};
        return makeError(Error::Unwritable, folder);
    };
    hooks.save = [](const QString &path, const QString &text) -> Status {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return makeError(Error::Unwritable, QStringLiteral("cannot write '%1'").arg(path));
        file.write(text.toUtf8());
        return Done {};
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

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.txt"));
        writeFile(source, "x");
        QStringList asked, told;
        FileJobHooks hooks = fileHooks(&asked, &told);
        hooks.save = [](const QString &, const QString &) -> Status {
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
