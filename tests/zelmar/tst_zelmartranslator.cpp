/*
 * Drives ZelmarTranslator end to end through its TranslateRequest form and its argument-list form.
 * Subtitles in SRT, WebVTT and SubStation Alpha must come back with their structure intact and
 * only the spoken text translated, and plain text must keep its line layout. Failures, cancels and
 * refused nested calls are reported back through the request's fields. A single member translator
 * serves every slot, so its translation memory on disk carries over from one test to the next; two
 * helpers open that SQLite memory directly to plant or read stored translations. Cancel tests hook
 * the TranslateProgress signal, which the engine emits while it works.
 */
#include "testmain.h"

#include "engine/zelmartranslator.h"
#include "translation/subtitlelines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include <sqlite3.h>

using namespace Dravik;
using namespace Dravik::Zelmar;

namespace {

// Records every question and gives the answer set beforehand.
class ScriptedInteraction : public Interaction
{
public:
    // Returned by every UniMsgBox call, whatever the prompt; IdOk unless a test sets it.
    int answer = MsgBox::IdOk;
    // One (prompt, style) pair per UniMsgBox call, in call order; the detection test counts these
    // and reads the style to tell an information box from a warning.
    QList<QPair<QString, int>> boxes;

    int UniMsgBox(const QString &prompt, int style) override
    {
        boxes.append({ prompt, style });
        return answer;
    }
    // The file dialogs and the folder browser always answer with an empty string.
    QString ShowOpen(
        QObject *, const QStringList &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString ShowSave(
        QObject *, const QStringList &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString BrowseFolder(QObject *, const QString &, const QString &) override { return {}; }
    // Every colour request answers -1.
    int ShowColor(QObject *, int) override { return -1; }
    // Clipboard reads and writes go to the clipboard member below, not to the system clipboard.
    QString GetClipboardText() override { return clipboard; }
    void SetClipboardText(const QString &text) override { clipboard = text; }
    void SetCaption(QObject *, const QString &) override { }
    void ShowTranslationSettings(QObject *) override { }
    void ShowStatistics(QObject *) override { }
    void ShowDonate(QObject *) override { }
    QString clipboard;
};

// Changes the stored translation of a segment, to tell a cache hit from a
// fresh translation.
void overwriteCache(const QString &path, const QString &text, const QString &translation)
{
    sqlite3 *db = nullptr;
    // QCOMPARE in a void helper only returns from this helper on failure; the test is marked
    // failed, but the caller keeps running.
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Both texts are placed inside single quotes in the statement, so callers pass sentences
    // without apostrophes. Every segments row whose text matches gets the new translation.
    const QByteArray sql
        = "UPDATE segments SET translation='" + translation.toUtf8() + "' WHERE text='" + text.toUtf8() + "'";
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Returns every stored translation ordered by its source text, not by insertion order, or an empty
// list when the file cannot be opened.
QStringList cachedTranslations(const QString &path)
{
    QStringList out;
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return out;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT translation FROM segments ORDER BY text", -1, &statement, nullptr);
    // sqlite3_step ends the loop on SQLITE_DONE and on any error, so a failed prepare also yields
    // an empty list.
    while (sqlite3_step(statement) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

// Three SRT entries with CRLF line ends, numbered from 1, each wrapping its text in a different
// kind of tag; entry 2 has two text lines. The tests expect the tags, time lines and blank
// separators back unchanged.
const QString kSubtitles = QStringLiteral(
    "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>The house is big.</i>\r\n\r\n"
    "2\r\n00:00:03,000 --> 00:00:04,000\r\nThe dog is small.\r\n<b>I like the red car.</b>\r\n\r\n"
    "3\r\n00:00:05,000 --> 00:00:07,250\r\n<font color=\"#ffff00\">Good morning, my friend.</font>\r\n\r\n");

} // namespace

class TestZelmarTranslator : public QObject
{
    Q_OBJECT

private:
    // Shared by every test slot: its settings folder and translation memory persist across slots,
    // which is why the statistics check accepts counts above the ones its own test adds.
    ZelmarTranslator m_translator;

    // Runs the request form; results such as errorText, nextNumber, lastTimeLine and cancelled are
    // written back into the request.
    QString translate(TranslateRequest &request)
    {
        const QString result = m_translator.Translate(request);
        return result;
    }

private slots:
    void subtitlesKeepTheirStructure()
    {
        TranslateRequest request;
        request.text = kSubtitles;
        request.targetCode = QStringLiteral("es");
        request.sourceCode = QStringLiteral("en");
        // The first output entry takes nextNumber, so entries 1–3 become 2–4 and nextNumber ends
        // at 5, one past the last number written.
        request.nextNumber = 2;
        request.format = Dravik::Subtitle::Format::Srt;
        const QString out = translate(request);
        QVERIFY2(request.errorText.isEmpty(), qPrintable(request.errorText));
        QCOMPARE(out,
            QStringLiteral("2\r\n00:00:01,000 --> 00:00:02,500\r\n<i>La casa es grande.</i>\r\n\r\n"
                           "3\r\n00:00:03,000 --> 00:00:04,000\r\nEl perro es pequeño.\r\n<b>Me gusta el "
                           "coche rojo.</b>\r\n\r\n"
                           "4\r\n00:00:05,000 --> 00:00:07,250\r\n<font color=\"#ffff00\">Buenos días, mi "
                           "amigo.</font>\r\n\r\n"));
        QCOMPARE(request.nextNumber, 5);
        // lastTimeLine holds the time line of the last entry processed.
        QCOMPARE(request.lastTimeLine, QStringLiteral("00:00:05,000 --> 00:00:07,250"));
        // A given source code is passed through and not replaced by detection.
        QCOMPARE(request.sourceCode, QStringLiteral("en"));
        QVERIFY(!request.cancelled);
    }

    void argumentListFormMatchesTheRequest()
    {
        // An empty source asks the engine to detect the language and write the code back here.
        QString source;
        QString error;
        QString info;
        // cancelled starts true and lastTime holds a dummy value, so the checks prove both are
        // overwritten rather than left as passed.
        bool cancelled = true;
        QString lastTime = QStringLiteral("stale");
        int next = 1;
        const QString out = m_translator.Translate(kSubtitles, QStringLiteral("es"), source, false, QString(),
            error, info, cancelled, lastTime, next, Subtitle::Format::Srt);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(source, QStringLiteral("en")); // detected and returned
        QVERIFY(!cancelled);
        // Counting starts at 1 here: three entries numbered 1–3 leave next at 4.
        QCOMPARE(next, 4);
        QCOMPARE(lastTime, QStringLiteral("00:00:05,000 --> 00:00:07,250"));
        QVERIFY(out.startsWith(
            QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>La casa es grande.</i>")));
    }

    // WebVTT and SubStation Alpha through the real engine: everything but the
    // text comes back as it was, the text translated with its markup in place.
    void otherFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // The NOTE block keeps its English text and the <v Anna> voice tag stays around the
        // translated cue; the cue settings after the time line are kept too.
        QTest::newRow("vtt") << int(Subtitle::Format::WebVtt)
                             << QStringLiteral(
                                    "WEBVTT\n\nNOTE The house is big.\n\nid\n00:01.000 --> 00:02.500 "
                                    "line:0\n<v Anna>The house is big.</v>\n\n00:03.000 --> "
                                    "00:04.000\n<i>The dog is small.</i>\nI like the red car.\n")
                             << QStringLiteral(
                                    "WEBVTT\n\nNOTE The house is big.\n\nid\n00:01.000 --> 00:02.500 "
                                    "line:0\n<v Anna>La casa es grande.</v>\n\n00:03.000 --> "
                                    "00:04.000\n<i>El perro es pequeño.</i>\nMe gusta el coche rojo.\n");
        // The Script Info title is left untranslated, like everything outside Dialogue text.
        const QString head
            = QStringLiteral("[Script Info]\r\nTitle: The house is big.\r\n\r\n[Events]\r\n"
                             "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                             "Effect, Text\r\n");
        // The {\an8} override and the {\p1}…{\p0} drawing stay in place, the \N break stays
        // between the two translated sentences, and the Comment event keeps its English text.
        QTest::newRow("ass") << int(Subtitle::Format::Ass)
                             << head
                + QStringLiteral(
                    "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\an8}The house is big.\\NThe "
                    "dog is small.\r\n"
                    "Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,The dog is small.\r\n"
                    "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,{\\p1}m 0 0 l 10 10{\\p0}I "
                    "like the red car.\r\n")
                             << head
                + QStringLiteral("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\an8}La casa es "
                                 "grande.\\NEl perro es pequeño.\r\n"
                                 "Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,The dog is small.\r\n"
                                 "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,{\\p1}m 0 0 l 10 "
                                 "10{\\p0}Me gusta el coche rojo.\r\n");
    }
    void otherFormats()
    {
        QFETCH(int, format);
        QFETCH(QString, input);
        QFETCH(QString, output);
        TranslateRequest request;
        request.text = input;
        request.targetCode = QStringLiteral("es");
        request.sourceCode = QStringLiteral("en");
        request.nextNumber = 2;
        request.format = Subtitle::Format(format);
        QCOMPARE(translate(request), output);
        QVERIFY2(request.errorText.isEmpty(), qPrintable(request.errorText));
        // Both rows expect the same last time line, written in the comma form of SRT even though
        // neither input uses it.
        QCOMPARE(request.lastTimeLine, QStringLiteral("00:00:04,000 --> 00:00:04,000"));
    }

    // Every structure line survives as it came, every sentence arrives translated.
    void malformedSubtitles_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("translated");
        // Starts with a byte order mark, uses bare LF and ends without a line break; the time
        // lines must still come through.
        QTest::newRow("LF, BOM, no final break")
            << QStringLiteral("\xFEFF"
                              "1\n00:00:01,000 --> 00:00:02,000\nThe house is big.\n\n2\n00:00:03,000 --> "
                              "00:00:04,000\nThe dog is small.")
            << QStringList { "00:00:01,000 --> 00:00:02,000", "00:00:03,000 --> 00:00:04,000" }
            << QStringList { "La casa es grande.", "El perro es pequeño." };
        // The first entry lacks its number and the second has a time line that cannot be parsed;
        // both lines are expected verbatim in the output.
        QTest::newRow("missing number and broken time line") << QStringLiteral(
            "00:00:01,000 --> 00:00:02,000\nThe house is big.\n\n7\n00:00:03 --> later\nThe dog is small.\n")
                                                             << QStringList { "00:00:03 --> later",
                                                                    "00:00:01,000 --> 00:00:02,000" }
                                                             << QStringList { "La casa es grande.",
                                                                    "El perro es pequeño." };
        // Without a blank line after the first text, the second entry's number and time line are
        // read as part of the first text: the expected output shows them after the translated
        // sentence, with a blank line inserted.
        QTest::newRow("entries run together, trailing blank lines")
            << QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nThe house is big.\r\n2\r\n00:00:03,000 "
                              "--> 00:00:04,000\r\nThe dog is small.\r\n\r\n\r\n\r\n")
            << QStringList { "00:00:03,000 --> 00:00:04,000" }
            << QStringList { "La casa es grande.\r\n\r\n2\r\n00:00:03,000", "El perro es pequeño." };
        // Text with no time lines at all is still translated block by block.
        QTest::newRow("no time lines at all")
            << QStringLiteral("The house is big.\n\nThe dog is small.\n") << QStringList {}
            << QStringList { "La casa es grande.", "El perro es pequeño." };
    }
    void malformedSubtitles()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, translated);
        TranslateRequest request;
        request.text = input;
        request.targetCode = QStringLiteral("es");
        request.sourceCode = QStringLiteral("en");
        request.nextNumber = 1;
        request.format = Dravik::Subtitle::Format::Srt;
        const QString out = translate(request);
        // Only a non-empty result is required; errorText is printed if it is empty.
        QVERIFY2(!out.isEmpty(), qPrintable(request.errorText));
        for (const QString &line : kept)
            QVERIFY2(out.contains(line), qPrintable(line + QStringLiteral(" missing in:\n") + out));
        for (const QString &line : translated)
            QVERIFY2(out.contains(line), qPrintable(line + QStringLiteral(" missing in:\n") + out));
        // The first sentence of every row contains "house", so this proves no source sentence
        // survived untranslated.
        QVERIFY(!out.contains(QStringLiteral("house")));
    }

    void plainTextKeepsItsLines()
    {
        TranslateRequest request;
        // The blank line and the whitespace-only line must be copied unchanged between the
        // translated lines.
        request.text
            = QStringLiteral("The house is big.\r\n\r\n   \r\nThe dog is small.\r\nI like the red car.");
        request.targetCode = QStringLiteral("es");
        request.sourceCode = QStringLiteral("en");
        const QString out = translate(request);
        QCOMPARE(out,
            QStringLiteral(
                "La casa es grande.\r\n\r\n   \r\nEl perro es pequeño.\r\nMe gusta el coche rojo."));
        // Plain text carries no numbering or time lines, so nextNumber stays 0 and lastTimeLine
        // stays empty.
        QCOMPARE(request.nextNumber, 0);
        QVERIFY(request.lastTimeLine.isEmpty());
    }

    void pivotIsReported()
    {
        TranslateRequest request;
        request.text = QStringLiteral("The house is big.");
        // The en→it request is expected to go through Spanish, and infoText must say so; noCache
        // forces a fresh translation rather than a memory hit.
        request.targetCode = QStringLiteral("it");
        request.sourceCode = QStringLiteral("en");
        request.noCache = true;
        const QString out = translate(request);
        QVERIFY2(!out.isEmpty(), qPrintable(request.errorText));
        QVERIFY2(request.infoText.contains(QStringLiteral("Spanish")), qPrintable(request.infoText));
    }

    void translationMemoryHitAndRefresh()
    {
        const QString cache = m_translator.cachePath();
        TranslateRequest request;
        // The same sentence twice: both lines come from one memory entry, so overwriting that
        // entry changes both.
        request.text = QStringLiteral("Where is the station?\nWhere is the station?");
        request.targetCode = QStringLiteral("es");
        request.sourceCode = QStringLiteral("en");
        const QString first = translate(request);
        QVERIFY2(!first.isEmpty(), qPrintable(request.errorText));
        QVERIFY(QFile::exists(cache));
        QVERIFY(cachedTranslations(cache).size() >= 1);

        // Replacing the stored translation with a marker shows whether the next call reads from
        // the memory.
        overwriteCache(cache, QStringLiteral("Where is the station?"), QStringLiteral("FROM THE MEMORY"));
        QCOMPARE(translate(request), QStringLiteral("FROM THE MEMORY\nFROM THE MEMORY"));

        // With noCache the engine translates again and returns the first result, and the marker is
        // gone from the memory, so the fresh result is written back over it.
        request.noCache = true;
        QCOMPARE(translate(request), first);
        QVERIFY(!cachedTranslations(cache).contains(QStringLiteral("FROM THE MEMORY")));

        const auto statistics = m_translator.statistics();
        QVERIFY(statistics.ok());
        bool counted = false;
        // The three calls above are expected to be counted; earlier slots on m_translator may add
        // more, hence >= 3. When several rows match, the last one decides.
        for (const TranslationStatistics &row : statistics.value()) {
            if (row.engine == QLatin1String("apertium") && row.source == QLatin1String("en")
                && row.target == QLatin1String("es"))
                counted = row.translations >= 3 && row.bytes > 0;
        }
        QVERIFY(counted);
    }

    void damagedMemoryIsMovedAside()
    {
        ZelmarTranslator other;
        const QString cache = other.cachePath();
        // SQLite keeps -wal and -shm files beside a database in write-ahead mode; removing them
        // too leaves only the planted file to be found.
        QFile::remove(cache);
        QFile::remove(cache + QStringLiteral("-wal"));
        QFile::remove(cache + QStringLiteral("-shm"));
        QFile file(cache);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' are not a valid SQLite database.
        file.write(QByteArray(8192, 'x'));
        file.close();

        TranslateRequest request;
        request.text = QStringLiteral("The house is big.");
        request.targetCode = QStringLiteral("es");
        request.sourceCode = QStringLiteral("en");
        QCOMPARE(other.Translate(request), QStringLiteral("La casa es grande."));
        // The translation still succeeds, and infoText reports the damaged memory.
        QVERIFY2(request.infoText.contains(QStringLiteral("damaged")), qPrintable(request.infoText));
        const QStringList aside
            = QDir(other.SettingsFolder()).entryList({ QStringLiteral("cache.sqlite.damaged-*") });
        // Exactly one moved-aside copy with the planted size, and a new memory holding only this
        // sentence.
        QCOMPARE(aside.size(), 1);
        QCOMPARE(QFileInfo(QDir(other.SettingsFolder()).filePath(aside.first())).size(), qint64(8192));
        QCOMPARE(cachedTranslations(cache), QStringList { QStringLiteral("La casa es grande.") });
    }

    void failuresSayWhy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("unsupported pair") << "The house is big."
                                          << "ja"
                                          << "en"
                                          << "English to Japanese";
        QTest::newRow("unknown target") << "The house is big."
                                        << "xx"
                                        << "en"
                                        << "xx";
        QTest::newRow("unknown source") << "The house is big."
                                        << "es"
                                        << "qq"
                                        << "qq";
        // Whitespace only.
        QTest::newRow("nothing to translate") << " \r\n "
                                              << "es"
                                              << "en"
                                              << "no text";
        // An empty source asks for detection, and digits give nothing to recognise.
        QTest::newRow("no language in the text") << "12345 67"
                                                 << "es"
                                                 << ""
                                                 << "recognised";
    }
    void failuresSayWhy()
    {
        QFETCH(QString, text);
        QFETCH(QString, target);
        QFETCH(QString, source);
        QFETCH(QString, errorPart);
        TranslateRequest request;
        request.text = text;
        request.targetCode = target;
        request.sourceCode = source;
        // Every failure returns an empty string and a one-line errorText, and none is counted as a
        // cancel.
        QCOMPARE(translate(request), QString());
        QVERIFY2(request.errorText.contains(errorPart), qPrintable(request.errorText));
        QVERIFY(!request.errorText.contains(QLatin1Char('\n')));
        QVERIFY(!request.cancelled);
    }

    void cancelFromAProgressHandler()
    {
        TranslateRequest request;
        // A sentence unlikely to be stored, with noCache on, so the engine must do work and emit
        // progress.
        request.text = QStringLiteral("A sentence nobody has translated yet, about blue elephants.");
        request.targetCode = QStringLiteral("es");
        request.sourceCode = QStringLiteral("en");
        request.noCache = true;
        // The cancel is made from inside the first progress signal, while Translate is still
        // running.
        const auto connection = connect(&m_translator, &ZelmarTranslator::TranslateProgress, this,
            [this] { m_translator.CancelTranslate(); });
        const QString out = translate(request);
        disconnect(connection);
        QCOMPARE(out, QString());
        QVERIFY(request.cancelled);
        // A cancel leaves errorText empty: it is not reported as an error.
        QVERIFY(request.errorText.isEmpty());
        // The next call is not cancelled by the old request.
        QCOMPARE(translate(request),
            QStringLiteral("Una frase nadie ha traducido todavía, sobre elefantes azules."));
    }

    // The event loop turns while the engine works, so a timer can cancel mid-way.
    void cancelWhileTheEngineWorks()
    {
        QString text;
        // Two thousand distinct lines keep the engine busy long enough for a queued cancel to
        // arrive.
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("Line %1: the old man walked slowly to the river with his grey dog.\n")
                        .arg(i);
        TranslateRequest request;
        request.text = text;
        request.targetCode = QStringLiteral("es");
        request.sourceCode = QStringLiteral("en");
        request.noCache = true;
        int lastPercent = -1;
        // The cancel comes from a timer armed when the work starts: it can only
        // fire if the event loop turns while the engine translates.
        bool armed = false;
        const auto connection
            = connect(&m_translator, &ZelmarTranslator::TranslateProgress, this, [&](int percent) {
                  lastPercent = percent;
                  if (!armed) {
                      armed = true;
                      // A zero-delay timer fires only when control returns to the event loop, and
                      // arming it once is enough.
                      QTimer::singleShot(0, &m_translator, &ZelmarTranslator::CancelTranslate);
                  }
              });
        QElapsedTimer clock;
        clock.start();
        const QString out = translate(request);
        disconnect(connection);
        QCOMPARE(out, QString());
        QVERIFY(request.cancelled);
        // Progress never reached 100, so the work stopped before the end.
        QVERIFY(lastPercent < 100);
        // The 10 s cap shows the cancel cut the run short.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    void reentrantCallIsRefused()
    {
        TranslateRequest inner;
        inner.text = QStringLiteral("The house is big.");
        inner.targetCode = QStringLiteral("es");
        inner.sourceCode = QStringLiteral("en");
        // The handler tries a nested Translate on inner; once inner has an error it stops trying,
        // so at most one refused call is made.
        const auto connection = connect(&m_translator, &ZelmarTranslator::TranslateProgress, this, [&] {
            if (inner.errorText.isEmpty())
                m_translator.Translate(inner);
        });
        // outer is copied before any call, so it starts as the same request inner did.
        TranslateRequest outer = inner;
        QSignalSpy status(&m_translator, &ZelmarTranslator::TranslateStatus);
        QCOMPARE(translate(outer), QStringLiteral("La casa es grande."));
        disconnect(connection);
        QVERIFY(inner.errorText.contains(QStringLiteral("already running")));
        // One status signal: the outer call emits it and the refused nested call emits none; its
        // second argument must be positive.
        QCOMPARE(status.size(), 1);
        QVERIFY(status.first().at(1).toLongLong() > 0);
    }

    void detection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("reliable");
        QTest::newRow("English") << "Where did you put the keys to the car yesterday evening?"
                                 << "en" << true;
        QTest::newRow("Spanish") << "¿Dónde pusiste las llaves del coche ayer por la tarde?"
                                 << "es" << true;
        QTest::newRow("German") << "Wo hast du gestern Abend die Autoschlüssel hingelegt?"
                                << "de" << true;
        QTest::newRow("French") << "Où as-tu mis les clés de la voiture hier soir ?"
                                << "fr" << true;
        QTest::newRow("Russian") << "Куда ты вчера вечером положил ключи от машины?"
                                 << "ru" << true;
        QTest::newRow("Hebrew") << "איפה שמת אתמול בערב את המפתחות של המכונית?"
                                << "he" << true;
        // The subtitle number, the time line and the tags are expected to be ignored, so the
        // German text decides.
        QTest::newRow("subtitle, tags and numbers left out")
            << "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>Wo hast du gestern Abend die Autoschlüssel "
               "hingelegt?</i>\r\n"
            << "de" << true;
        // A single word still yields a code, but with a note, which this test treats as
        // unreliable.
        QTest::newRow("one word") << "Hi"
                                  << "en" << false;
    }
    void detection()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(bool, reliable);
        QString note;
        QCOMPARE(m_translator.DetectLanguage(text, false, false, &note), code);
        // note is empty exactly when the row marks the detection reliable.
        QCOMPARE(note.isEmpty(), reliable);
    }

    void detectionIsToldThroughTheInteraction()
    {
        ScriptedInteraction person;
        m_translator.setInteraction(&person);
        // With its second argument true, DetectLanguage reports through the installed Interaction.
        m_translator.DetectLanguage(
            QStringLiteral("¿Dónde pusiste las llaves del coche ayer por la tarde?"), true);
        m_translator.DetectLanguage(QStringLiteral("Hi"), true);
        // Removed before person goes out of scope, so the member translator keeps no pointer to
        // it.
        m_translator.setInteraction(nullptr);
        QCOMPARE(person.boxes.size(), 2);
        QVERIFY(person.boxes.at(0).first.contains(QStringLiteral("Spanish")));
        // A reliable detection shows an Information box naming the language; the unreliable single
        // word gives an Exclamation box.
        QCOMPARE(person.boxes.at(0).second, int(MsgBox::Information));
        QCOMPARE(person.boxes.at(1).second, int(MsgBox::Exclamation));
    }

    void foldersFollowXdg()
    {
        const QByteArray home = qgetenv("HOME");
        // Each folder is built from HOME and ends in a slash.
        QCOMPARE(m_translator.SettingsFolder(), QString::fromLocal8Bit(home + "/config/dravik/"));
        QCOMPARE(m_translator.LngFolder(), QString::fromLocal8Bit(home + "/data/dravik/languages/"));
        QCOMPARE(m_translator.DocFolder(), QString::fromLocal8Bit(home + "/Documents/"));
        // ShortPath resolves the ./ segment and adds the trailing slash.
        QCOMPARE(m_translator.tools().ShortPath(QString::fromLocal8Bit(home + "/config/./dravik")),
            QString::fromLocal8Bit(home + "/config/dravik/"));
        QVERIFY(!m_translator.CurrentUserName().isEmpty());
    }
};

DRAVIK_TEST_MAIN_CORE(TestZelmarTranslator)
#include "tst_zelmartranslator.moc"
