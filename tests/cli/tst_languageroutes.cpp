/*
 * Exercises translation routes, where a language pair is translated through one or more languages
 * in between, by running the real program. Subtitle tests write an SRT file, translate it and read
 * the result back with an independent SRT parser in Python. Listing tests check the per-source
 * language list and the full reachability matrix against each other. The step counts seen in the
 * matrix (1, 2, 3) match the routes the list names, such as Bulgarian reached via two languages.
 */
#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Run
{
    // status stays -1 on a timeout or a crash, with both texts empty.
    int status = -1;
    QString out;
    QString err;
};

// The real program with the real Apertium pairs, in the test's own XDG folders.
Run runDravik(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(DRAVIK_BINARY), args);
    // Allows up to three minutes; a run still going after that is killed and waited for, so no
    // child outlives the test.
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// Index and text of every entry, as an independent SRT reader (python3-srt) sees them.
QStringList srtEntries(const QString &path)
{
    QProcess python;
    // The script decodes with utf-8-sig, so a leading signature does not end up in the first
    // entry. It prints the entries as a JSON list of [index, content] pairs.
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import srt,sys,json\n"
                           "text = open(sys.argv[1], 'rb').read().decode('utf-8-sig')\n"
                           "print(json.dumps([[s.index, s.content] for s in srt.parse(text)]))\n"),
            path });
    python.waitForFinished(30000);
    QStringList entries;
    // If Python or its srt module fails, standard output is not a JSON array and the list comes
    // back empty, which the size checks then catch.
    const QJsonArray list = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue &entry : list)
        entries.append(
            QString::number(entry.toArray().at(0).toInt()) + u'|' + entry.toArray().at(1).toString());
    return entries;
}

QStringList lines(const QString &text)
{
    // Blank lines are dropped, including the empty piece after the final line feed.
    return text.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestLanguageRoutes : public QObject
{
    Q_OBJECT

private slots:
    void translatesThroughARoute_data()
    {
        // Rows give the source and target codes, the target's English name used in the output file
        // name, two entry texts and one word each translation must contain.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("source"); // the two entries' texts
        QTest::addColumn<QStringList>("words"); // one word expected in each translated entry
        // The first entry has an italic line and a plain line, the second a bold question, so both
        // tags and the line break inside an entry are tested.
        const QStringList english { "<i>The house is big.</i>\nThe window is open.",
            "<b>Where is the dog?</b>" };
        QTest::newRow("English to Macedonian") << "en"
                                               << "mk"
                                               << "Macedonian" << english << QStringList { "голем", "Каде" };
        QTest::newRow("English to Slovenian") << "en"
                                              << "sl"
                                              << "Slovenian" << english << QStringList { "okno", "Kje" };
        // Romanian to English goes through Spanish, as languagesTellsTheRoute expects.
        QTest::newRow("Romanian to English")
            << "ro"
            << "en"
            << "English"
            << QStringList { "<i>Casa este mare.</i>\nFereastra este deschisă.", "<b>Unde este câinele?</b>" }
            << QStringList { "House", "dog" };
    }
    // A route of two steps: tags and line breaks kept, entries renumbered
    // behind the notice entry, the download notice last.
    void translatesThroughARoute()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, language);
        QFETCH(QStringList, source);
        QFETCH(QStringList, words);
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("film.srt"));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file uses CRLF throughout. Replacing '\n' turns the inserted texts' line feeds into
        // CRLF, but it also turns existing CRLF into CR CR LF, which the second replace folds
        // back. E.g. "\r\n%1" with %1 = "a\nb" becomes "\r\r\na\r\nb", then "\r\na\r\nb".
        file.write(QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,500\r\n%1\r\n\r\n"
                                  "2\r\n00:00:03,000 --> 00:00:05,000\r\n%2\r\n")
                       .arg(source.at(0), source.at(1))
                       .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                       .replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"))
                       .toUtf8());
        file.close();

        // --coding utf-8 gives the Python reader a UTF-8 file; the output is written next to the
        // input.
        const Run run = runDravik({ "translate", "--to", to, "--from", from, "--coding", "utf-8", input });
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The result file is the input name with the target language in brackets.
        const QStringList entries = srtEntries(dir.filePath(QStringLiteral("film [%1].srt").arg(language)));
        // Four entries, numbered 1 to 4: a notice first, then the two translations, then the
        // download notice.
        QCOMPARE(entries.size(), 4);
        QVERIFY(entries.at(0).startsWith(QStringLiteral("1|")));
        QVERIFY(entries.at(3).startsWith(QStringLiteral("4|")));

        const QString first = entries.at(1);
        QVERIFY2(first.startsWith(QStringLiteral("2|<i>")), qPrintable(first));
        // Exactly one line break survives in the first entry, and it directly follows the closing
        // italic tag, so both the line break and the tag stay in place.
        QCOMPARE(first.count(QStringLiteral("</i>\n")), 1);
        QCOMPARE(first.count(u'\n'), 1);
        QVERIFY2(first.contains(words.at(0)), qPrintable(first));
        const QString second = entries.at(2);
        QVERIFY2(second.startsWith(QStringLiteral("3|<b>")) && second.endsWith(QStringLiteral("</b>")),
            qPrintable(second));
        QVERIFY2(second.contains(words.at(1)), qPrintable(second));
        // Apertium marks words it cannot translate with '*'; none may be left.
        QVERIFY2(!first.contains(u'*') && !second.contains(u'*'), qPrintable(first + second));
    }

    // No output file, and a message a user can act on.
    void unreachablePairNamesBothLanguages()
    {
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("film.srt"));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1\r\n00:00:01,000 --> 00:00:02,000\r\nThe house is big.\r\n");
        file.close();
        // English to Russian has no route, so the run must fail with status 1.
        const Run run = runDravik({ "translate", "--to", "ru", "--from", "en", input });
        QCOMPARE(run.status, 1);
        // The message names both languages and mentions a server engine.
        QVERIFY2(run.err.contains(QStringLiteral("English to Russian"))
                && run.err.contains(QStringLiteral("server engine")),
            qPrintable(run.err));
        // No output file is left behind.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("film [Russian].srt"))));
    }

    void languagesTellsTheRoute_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("expected");
        // Each expected line must appear verbatim among the printed lines. The chosen language is
        // marked source; each other one is direct, via a chain of languages, or no.
        QTest::newRow("from English")
            << "en"
            << QStringList { "14\tEnglish\ten\tsource", "49\tSpanish\tes\tdirect",
                   "37\tMacedonian\tmk\tvia Serbo-Croatian",
                   "6\tBulgarian\tbg\tvia Serbo-Croatian, Macedonian", "10\tCroatian\thr\tdirect",
                   "45\tRussian\tru\tno", "31\tJapanese\tja\tno" };
        QTest::newRow("from Romanian")
            << "ro" << QStringList { "14\tEnglish\ten\tvia Spanish", "44\tRomanian\tro\tsource" };
        QTest::newRow("from Swedish") << "sv" << QStringList { "14\tEnglish\ten\tvia Icelandic" };
    }
    void languagesTellsTheRoute()
    {
        QFETCH(QString, from);
        QFETCH(QStringList, expected);
        const Run run = runDravik({ "languages", "--from", from });
        QCOMPARE(run.status, 0);
        const QStringList printed = lines(run.out);
        // The list always has all 57 languages, whatever the source.
        QCOMPARE(printed.size(), 57);
        for (const QString &line : expected)
            QVERIFY2(printed.contains(line), qPrintable(line));
    }

    // The table agrees with the per-language list and with its own summary.
    void matrixOfAllLanguages()
    {
        const Run run = runDravik({ "languages", "--matrix" });
        QCOMPARE(run.status, 0);
        const QStringList printed = lines(run.out);
        // A header, one row per language and two summary lines: 1 + 57 + 2 = 60 lines.
        QCOMPARE(printed.size(), 1 + 57 + 2);
        const QStringList header = printed.first().split(u'\t');
        // 58 cells: the first holds the row's language code, followed by one column per language.
        QCOMPARE(header.size(), 58);
        int reachable = 0;
        QHash<QString, QStringList> rows;
        for (int r = 1; r <= 57; ++r) {
            const QStringList cells = printed.at(r).split(u'\t');
            QCOMPARE(cells.size(), 58);
            // Row r's own column (cell index r) is '='. This only holds if rows and columns list
            // the languages in the same order.
            QCOMPARE(cells.at(r), QStringLiteral("="));
            rows.insert(cells.first(), cells);
            for (const QString &cell : cells.mid(1)) {
                // A cell is '=', a step count from 1 to 3, or '-' for unreachable.
                QVERIFY2(
                    QRegularExpression(QStringLiteral("^[=123-]$")).match(cell).hasMatch(), qPrintable(cell));
                // Digit cells are counted as reachable directed pairs.
                reachable += cell.size() == 1 && cell.at(0).isDigit();
            }
        }
        const QStringList english = rows.value(QStringLiteral("en"));
        // Step counts match the routes listed: Spanish direct (1), Macedonian via one language
        // (2), Bulgarian via two (3), Russian none.
        QCOMPARE(english.at(header.indexOf(QStringLiteral("es"))), QStringLiteral("1"));
        QCOMPARE(english.at(header.indexOf(QStringLiteral("mk"))), QStringLiteral("2"));
        QCOMPARE(english.at(header.indexOf(QStringLiteral("bg"))), QStringLiteral("3"));
        QCOMPARE(english.at(header.indexOf(QStringLiteral("ru"))), QStringLiteral("-"));
        // Routes are directed: Romanian reaches English in two steps, but English does not reach
        // Romanian.
        QCOMPARE(
            rows.value(QStringLiteral("ro")).at(header.indexOf(QStringLiteral("en"))), QStringLiteral("2"));
        QCOMPARE(
            rows.value(QStringLiteral("en")).at(header.indexOf(QStringLiteral("ro"))), QStringLiteral("-"));

        // Summed from the digit cells of the English row, skipping its code column.
        const int fromEnglish = int(english.mid(1).count(QStringLiteral("1"))
            + english.mid(1).count(QStringLiteral("2")) + english.mid(1).count(QStringLiteral("3")));
        // 56 is the 57 languages minus English itself.
        QCOMPARE(
            printed.at(58), QStringLiteral("# targets reachable from English: %1 of 56").arg(fromEnglish));
        // 3192 = 57 × 56 ordered pairs of distinct languages; the reachable count must equal the
        // digit cells counted above.
        QCOMPARE(printed.at(59), QStringLiteral("# directed pairs reachable: %1 of 3192").arg(reachable));

        const Run unknown = runDravik({ "languages", "--from", "xx" });
        // An unknown --from code is a usage error, status 2.
        QCOMPARE(unknown.status, 2);
    }
};

DRAVIK_TEST_MAIN_CORE(TestLanguageRoutes)
#include "tst_languageroutes.moc"
