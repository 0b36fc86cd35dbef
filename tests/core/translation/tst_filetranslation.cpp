/*
 * Drives translateFile end to end against a temporary directory, with hooks that do real file
 * operations and a translate function whose output can be predicted. One group of tests covers
 * outputs that already exist: the replace answers, the numbering of names in folder jobs, and
 * symbolic links standing at the output name. Another translates sources in pieces of 1, 40 and
 * 1<<20 characters, and checks that the bytes written and the lengths reported equal what
 * translateText gives for the whole text at once. The rest check that a cancel, a failed piece or
 * a failed output stops the target and leaves no file behind.
 */
#include "subtitle/formatregistry.h"
#include "system/files.h"
#include "testmain.h"
#include "text/coding.h"
#include "text/textcodec.h"
#include "text/textfile.h"
#include "translation/filetranslation.h"
#include "translation/translationlayout.h"

#include <QDir>
#include <QFile>

using namespace Dravik;
using namespace Dravik::Translation;

namespace {

// A failed QVERIFY here only returns from this helper, but it still marks the running test as
// failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing or unreadable file reads as an empty array, so comparing it with expected content
// fails instead of aborting.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Real file operations; the translation itself marks the text with the target code.
FileJobHooks fileHooks(QStringList *asked, QStringList *told)
{
    FileJobHooks hooks;
    // The "[code] text" result lets tests predict the output exactly: "hello" for target "es"
    // becomes "[es] hello".
    hooks.translate = [](TranslateCall &call) {
        if (call.sourceCode.isEmpty())
            call.sourceCode = QStringLiteral("en");
        return QStringLiteral("[%1] %2").arg(call.targetCode, call.text);
    };
    hooks.exists = [](const QString &path) { return System::pathExists(path); };
    hooks.makeFolder = [](const QString &folder) { return System::makePath(folder); };
    // Outputs are written as UTF-8 without a signature. piecesWriteTheWholeTranslation encodes its
    // expected bytes the same way.
    hooks.openOutput = textFileOutputs(Text::Utf8NoBom, 0);
    // By default the hook records the path and answers No. Tests that need Yes or Cancel install
    // their own hook.
    hooks.askReplace = [asked](const QString &path) {
        asked->append(path);
        return Answer::No;
    };
    // Records each new name the job chooses, so a test can check whether one was needed.
    hooks.tellNewName = [told](const QString &path) { told->append(path); };
    return hooks;
}

// Translates as the component does: the text read by its format (laid out
// line by line for plain text), each segment "translated" (upper-cased),
// numbering on from nextNumber.
QString translateLikeTheComponent(TranslateCall &call)
{
    QString text = call.text;
    // The subtitle data holds a NUL inside "with\0nul", and it is dropped before translating.
    text.remove(QChar(0));
    // Text that is empty or only whitespace gives an error text and an empty result instead of a
    // translation.
    if (text.trimmed().isEmpty()) {
        call.errorText = QStringLiteral("There is no text to translate");
        return {};
    }
    if (call.sourceCode.isEmpty())
        call.sourceCode = QStringLiteral("en");
    // Cleared first so that a plain-text call leaves no time line from an earlier piece.
    call.lastTimeLine.clear();
    const Subtitle::SubtitleFormat *format = Subtitle::formatOf(call.format);
    // When call.format names no known subtitle format, the text is laid out line by line and
    // reassembled from the upper-cased segments.
    if (!format) {
        const TranslationLayout layout = layoutPlainText(text);
        QStringList translations;
        for (const QString &segment : layout.segments)
            translations << segment.toUpper();
        return assembleTranslation(layout, translations, 0).text;
    }
    const QList<Subtitle::Piece> pieces = Subtitle::readAll(*format, text);
    QStringList translations;
    for (const QString &segment : Subtitle::segmentsOf(pieces))
        translations << segment.toUpper();
    // Numbering starts at call.nextNumber. The returned next number and last time line go back
    // into the call, so a later piece continues where this one ended.
    Subtitle::WrittenText written = Subtitle::writeAll(*format, pieces, translations, call.nextNumber);
    call.nextNumber = written.nextNumber;
    call.lastTimeLine = written.lastTimeLine;
    return written.text;
}

} // namespace

class TestFileTranslation : public QObject
{
    Q_OBJECT
private slots:
    // For each answer to the replace question: the file name written and what the existing "film
    // [Spanish].txt" holds afterwards. Yes overwrites it, No writes a new name and keeps "old",
    // and Cancel writes nothing.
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
        // The hook still records the path, so the test can check that the question was asked
        // exactly once.
        hooks.askReplace = [&](const QString &path) {
            asked << path;
            return Answer(answer);
        };
        // The source code is left empty, so the translate function fills in "en". The false field
        // is the one folderJobNumbersExistingOutputs sets to true.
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
            // A name is reported only when No made the job pick a free one. Replacing keeps the
            // original name.
            QCOMPARE(told.isEmpty(), answer != int(Answer::No));
        }
    }

    // In a folder job each target goes into a folder named after its language. German already
    // holds film.srt and film[1].srt, so the next free name is film[2].srt. French has no folder
    // yet, so it is made through the makeFolder hook.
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
        // No question is asked even though German/film.srt exists, because a folder job moves on
        // to a numbered name.
        QVERIFY(asked.isEmpty()); // a folder job never asks
        QCOMPARE(result.doneCount, 2);
        QCOMPARE(result.outcomes.at(0).outputPath, dir.filePath(QStringLiteral("German/film[2].srt")));
        QCOMPARE(result.outcomes.at(1).outputPath, dir.filePath(QStringLiteral("French/film.srt")));
        // The translate function only prefixes the code, so the credit text in the French output
        // was added by the job itself.
        QVERIFY(readFile(dir.filePath(QStringLiteral("French/film.srt"))).contains("Auto translated by"));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("German/film.srt"))), QByteArray("a"));
    }

    // The translate function reports a cancel on its first call. With two targets it is still
    // called only once, so the French target never starts and nothing is written for Spanish.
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
        // Each row gives the answer, whether the link points at a file that exists, and the name
        // the output should be written under.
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
        // The link target lives in a separate directory, so counting that directory's files at the
        // end shows whether anything was written through the link.
        QTemporaryDir elsewhere;
        const QString source = dir.filePath(QStringLiteral("film.txt"));
        writeFile(source, "hello");
        const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
        // In dangling rows the target is never created, so the link leads nowhere.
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
        // Only with No does a symbolic link remain at the name. With Yes the link itself becomes
        // the written file.
        QCOMPARE(QFileInfo(link).isSymLink(), answer == int(Answer::No));
        QCOMPARE(QFileInfo::exists(target), !dangling);
        if (!dangling)
            QCOMPARE(readFile(target), QByteArray("precious"));
        // The other directory keeps exactly its one file, or stays empty for a dangling link, so
        // no write went through the link.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).size(), dangling ? 0 : 1);
    }

    // Pieces of any size, from the file or from the text given, write what
    // the whole text translated at once gives: the credit entries, the
    // numbering across pieces, the find/replace pairs and the line breaks.
    // WebVTT and ASS pieces start after headers, styles and field orders
    // read in earlier pieces, and their credit entries go where the whole
    // text puts them.
    void piecesWriteTheWholeTranslation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("manualEdit");
        QTest::addColumn<int>("coding"); // of the source file
        // The entries mix numbered and unnumbered cues, a blank entry, cues with no blank line
        // between them, a U+FEFF before a number, LF-only and CR-only breaks, and an embedded NUL.
        // Each edge case therefore meets a piece boundary somewhere.
        const QString entries = QStringLiteral(
            "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello there\r\nsecond line\r\n\r\n"
            "2\r\n00:00:03,000 --> 00:00:04,000\r\nhello again\r\n\r\n  \r\n\r\n"
            "00:00:05,000 --> 00:00:06,000\r\nno number\r\n"
            "7\r\n00:00:07,000 --> 00:00:08,000\r\nran together\r\n\r\n"
            "\uFEFF8\r\n00:00:09,000 --> 00:00:10,500\r\nbehind a mark\r\n\r\n"
            "9\n00:00:11,000 --> 00:00:12,000\nunix\n\n10\r00:00:13,000 --> 00:00:14,000\rold mac\r\r"
            "11\r\n00:00:15,000 --> 00:00:16,000\r\nwith\0nul\r\n\r\n");
        // Six copies make the numbering run across many pieces, so nextNumber has to carry between
        // calls.
        QTest::newRow("subtitles") << "a.srt" << entries.repeated(6) << false << int(Text::Utf8);
        // Trailing blank lines together with manual edit check that manualLength and trailerLength
        // match the whole translation.
        QTest::newRow("subtitles, manual edit, trailing blank lines")
            << "a.srt" << entries.repeated(3) + QStringLiteral("\r\n\r\n \r\n") << true << int(Text::Utf8);
        QTest::newRow("subtitles without a time line")
            << "a.srt" << QStringLiteral("just text\n\nmore\n") << false << int(Text::Utf8);
        QTest::newRow("last entry without a line break")
            << "a.srt" << entries + QStringLiteral("12\r\n00:00:17,000 --> 00:00:18,000\r\nend") << false
            << int(Text::Utf8);
        // Spaces around lines and CR, LF, CR CR and CR CR LF breaks, repeated 20 times, test that
        // the plain-text layout is the same when rebuilt piece by piece.
        QTest::newRow("plain text")
            << "a.txt" << QStringLiteral("  one  \r\n\r\ntwo\nthree\r\rfour\r\r\nfive").repeated(20) << false
            << int(Text::Utf8);
        QTest::newRow("WebVTT") << "a.vtt"
                                << QStringLiteral(
                                       "WEBVTT\n\nNOTE kept\n\n00:00:01.000 --> 00:00:02.000\nhello\n\n"
                                       "00:00:03.000 --> 00:00:09.000\nagain\n\n"
                                       "00:00:04.000 --> 00:00:05.000\nlast\n")
                                << true << int(Text::Utf8);
        QTest::newRow("ASS") << "a.ass"
                             << QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\n\r\n[Events]\r\n"
                                               "Format: Layer, Start, End, Style, Name, MarginL, MarginR, "
                                               "MarginV, Effect, Text\r\n"
                                               "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,hello\r\n"
                                               "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,again\r\n")
                             << false << int(Text::Utf8);

        // The latest end comes early, cue text runs longer than a piece, and
        // the blocks before the first cue take several pieces.
        const QString cues = QStringLiteral(
            "intro\n00:00:01.000 --> 00:00:02.000 align:start\n<v Roger>Hello</v> there, a cue longer than a "
            "piece\nsecond line\n\n"
            "00:00:03.000 --> 00:09:00.000\nhello, the latest end\n\nNOTE between cues\n\n"
            "00:00:04.000 --> 00:00:05.000\nlast <c.loud>one</c>\n");
        // The header, STYLE, NOTE and REGION blocks come before the first cue, and at 40
        // characters per piece they span several pieces.
        const QString blocks = QStringLiteral(
            "WEBVTT - title\nKind: captions\n\nSTYLE\n::cue { color: yellow; background: black; "
            "font-size: 120% }\n\nNOTE one\n\nREGION\nid:fred width:40%\n\n");
        QString crLf = blocks + cues;
        crLf.replace(u'\n', QLatin1String("\r\n"));
        QString cr = blocks + cues;
        cr.replace(u'\n', u'\r');
        QTest::newRow("WebVTT, blocks longer than a piece")
            << "a.vtt" << blocks + cues << true << int(Text::Utf8);
        QTest::newRow("WebVTT, CR LF, signature")
            << "a.vtt" << QStringLiteral("\uFEFF") + crLf << false << int(Text::Utf8);
        QTest::newRow("WebVTT, CR, UTF-16") << "a.vtt" << cr << false << int(Text::Utf16LE);
        QTest::newRow("WebVTT, no header") << "a.vtt" << cues << true << int(Text::Utf8);
        QTest::newRow("WebVTT without cues")
            << "a.vtt" << QStringLiteral("WEBVTT\n\nNOTE only a note\n\nNOTE and another\n\n\n") << true
            << int(Text::Utf8);

        // The script head has a comment line, a PlayResX line and two styles, so later pieces
        // depend on styles read earlier.
        const QString head = QStringLiteral(
            "[Script Info]\r\n; a comment\r\nScriptType: v4.00+\r\nPlayResX: 1920\r\n\r\n[V4+ Styles]\r\n"
            "Format: Name, Fontname, Fontsize\r\nStyle: Top,Arial,20\r\nStyle: Default,Arial,20\r\n\r\n");
        const QString events = QStringLiteral(
            "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
            "Comment: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,a note\r\n"
            "Dialogue: 0,0:00:01.00,0:09:02.00,Default,,0,0,0,,{\\i1}hello{\\i0}, the latest end\r\n"
            "Dialogue: 0,0:00:03.00,0:00:04.00,Top,,0,0,0,,again\\Nwith, commas\r\n"
            "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,last\r\n");
        QString assCr = head + events;
        assCr.replace(QLatin1String("\r\n"), QLatin1String("\r"));
        // After the breaks become CR, chop removes the final CR, so the last event has no line
        // break.
        assCr.chop(1);
        // The SSA variant uses LF breaks, a [V4 Styles] section and a Marked field in place of
        // Layer, giving a different field order.
        QString ssa = head + events;
        ssa.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        ssa.replace(QLatin1String("V4+ Styles"), QLatin1String("V4 Styles"));
        ssa.replace(QLatin1String("Format: Layer"), QLatin1String("Format: Marked"));
        ssa.replace(QLatin1String(": 0,"), QLatin1String(": Marked=0,"));
        QTest::newRow("ASS, fonts after the events")
            << "a.ass" << head + events + QStringLiteral("\r\n[Fonts]\r\nfontname: a.ttf\r\nM=AB\r\n") << true
            << int(Text::Utf8);
        QTest::newRow("ASS, CR, last event without a line break")
            << "a.ass" << assCr << false << int(Text::Utf8);
        QTest::newRow("SSA, LF, UTF-16") << "a.ssa" << ssa << true << int(Text::Utf16LE);
        // A second Format line after the events changes the field order for the late Dialogue, and
        // pieces read after it must use that order.
        QTest::newRow("ASS, field order changed after the events") << "a.ass"
                                                                   << head + events
                + QStringLiteral(
                    "Format: Start, End, Style, Text\r\nDialogue: 0:00:07.00,0:00:08.00,Default,late\r\n")
                                                                   << false << int(Text::Utf8);
        // A file with only a head and no events still has to give a non-empty translation.
        QTest::newRow("ASS without events") << "a.ass" << head << false << int(Text::Utf8);
    }

    void piecesWriteTheWholeTranslation()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, manualEdit);
        QFETCH(int, coding);
        TranslateTextOptions options;
        options.manualEdit = manualEdit;
        options.format = Subtitle::detectFormat(name, text);
        // These notice fields feed the credit entries, which must land in the same place whether
        // the text is translated whole or in pieces.
        options.notice = { QStringLiteral("Dravik"), QStringLiteral("1.2.3"), QStringLiteral("14/12/2026"),
            QStringLiteral("tester"), QStringLiteral("dravik.example") };
        // Every segment is upper-cased, so "hello" becomes "HELLO" and then matches this pair.
        options.findReplace = { { QStringLiteral("HELLO"), QStringLiteral("Hi") } };
        // The reference result is translateText with the same function and options on the whole
        // text.
        const TranslatedText whole
            = translateText(translateLikeTheComponent, text, QStringLiteral("es"), {}, options);
        QVERIFY(!whole.text.isEmpty());
        const QByteArray expected = Text::encodeText(whole.text, Text::Utf8NoBom, 0);

        // Each run covers the text passed in the request or read from a source file encoded in the
        // row's coding, at every piece size.
        for (const bool fromFile : { false, true }) {
            for (const qsizetype pieceChars : { qsizetype(1), qsizetype(40), qsizetype(1 << 20) }) {
                QTemporaryDir dir;
                const QString source = dir.filePath(name);
                // UTF-16LE rows make the job decode the source, and the output is still compared
                // with the UTF-8 expected bytes.
                writeFile(source, Text::encodeText(text, coding, 0));
                QStringList asked, told;
                FileJobHooks hooks = fileHooks(&asked, &told);
                int calls = 0;
                hooks.translate = [&calls](TranslateCall &call) {
                    ++calls;
                    return translateLikeTheComponent(call);
                };
                // The job gets its find/replace pairs from this hook, so the hook returns the same
                // pairs the whole translation used.
                hooks.findReplace = [&](const QString &) { return options.findReplace; };
                // When reading from the file the request's text is empty, so the job can get the
                // content only from the source path.
                FileJobRequest request { source, fromFile ? QString() : text, QString(),
                    { { "es", "Spanish", {} } }, false, options };
                request.readSourceFile = fromFile;
                request.pieceChars = pieceChars;
                const FileJobResult result = translateFile(request, hooks);
                const QString row = QStringLiteral("file %1, pieces of %2").arg(fromFile).arg(pieceChars);
                QVERIFY2(result.outcomes.size() == 1 && result.outcomes.first().written, qPrintable(row));
                const TargetOutcome &outcome = result.outcomes.first();
                QVERIFY2(readFile(outcome.outputPath) == expected, qPrintable(row));
                // The header, trailer and manual lengths must match as well as the text, so
                // joining the pieces may not move the region boundaries.
                QCOMPARE(outcome.translated.text, whole.text);
                QCOMPARE(outcome.translated.headerLength, whole.headerLength);
                QCOMPARE(outcome.translated.trailerLength, whole.trailerLength);
                QCOMPARE(outcome.translated.manualLength, whole.manualLength);
                QCOMPARE(outcome.sameAsSource, false);
                // One-character pieces must cost more than one call, while a 1<<20-character piece
                // holds every row's text in a single call.
                if (pieceChars == 1)
                    QVERIFY2(calls > 1, qPrintable(row));
                if (pieceChars == 1 << 20)
                    QCOMPARE(calls, 1);
            }
        }
    }

    // A piece that fails ends the target: nothing is written, not even the pieces before it.
    void failedPieceWritesNothing()
    {
        // Four short lines in one-character pieces make several translate calls. The third piece
        // (index 2) fails after earlier pieces have already been translated.
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.txt"));
        writeFile(source, QByteArray("one\ntwo\nthree\nfour\n"));
        QStringList asked, told;
        FileJobHooks hooks = fileHooks(&asked, &told);
        hooks.translate = [](TranslateCall &call) {
            if (call.piece == 2) {
                call.errorText = QStringLiteral("server gone");
                return QString();
            }
            return translateLikeTheComponent(call);
        };
        FileJobRequest request { source, {}, QStringLiteral("en"), { { "es", "Spanish", {} } }, false, {} };
        request.readSourceFile = true;
        request.pieceChars = 1;
        const FileJobResult result = translateFile(request, hooks);
        // The error text of the failed piece is what the job reports in shareText.
        QCOMPARE(result.shareText, QStringLiteral("server gone"));
        QVERIFY(!result.outcomes.first().written);
        // Only the source remains, so no partial output and no temporary file is left in the
        // directory.
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("a.txt") });
    }

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.txt"));
        writeFile(source, "x");
        QStringList asked, told;
        FileJobHooks hooks = fileHooks(&asked, &told);
        // Opening any output fails with Unwritable. The job must count no target as done and
        // report the message.
        hooks.openOutput = [](const QString &, bool) -> Result<std::unique_ptr<TranslationOutput>> {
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
