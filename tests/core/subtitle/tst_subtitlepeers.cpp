/*
 * Checks that files written by this program read the same in outside subtitle tools. Each sample
 * file is read, every segment upper-cased as a translation, written back with credit entries, and
 * saved to a temporary file with the same suffix. The aeidon Python library, run through python3,
 * lists the events of the source and of the result. The three credit events are removed by their
 * times, and the remaining events must match the source in count, times and, by format, in text.
 * ffprobe also compares packet times where the format allows it. The whole test is skipped when
 * aeidon is missing.
 */
#include "testmain.h"

#include "subtitle/formatregistry.h"
#include "translation/subtitlenotice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

using namespace Dravik::Subtitle;

// Files this program writes must read in other subtitle programs as they
// were meant: Gaupol's library reads all three formats, ffmpeg reads SRT and
// SubStation Alpha (it refuses some valid WebVTT, so it is not asked about those).
namespace {

// One event as aeidon reports it, with both times rounded to milliseconds.
struct Event
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
};

// A Python script that opens the file named by its first argument as UTF-8 and prints one JSON
// array per subtitle: start ms, end ms and main text.
const char *const kAeidonScript = R"(
import json, sys
import aeidon
project = aeidon.Project()
project.open_main(sys.argv[1], 'utf_8')
for s in project.subtitles:
    print(json.dumps([round(s.start_seconds * 1000), round(s.end_seconds * 1000), s.main_text]))
)";

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A process that times out after 60 s or exits with a non-zero code gives an empty string, so
    // the callers get no events and their checks fail.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning().noquote() << program << process.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<Event> aeidonEvents(const QString &path)
{
    QList<Event> events;
    const QString out = run(
        QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QLatin1String(kAeidonScript), path });
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        // Each output line is one JSON array, read in the order of the script's fields.
        const QJsonArray fields = QJsonDocument::fromJson(line.toUtf8()).array();
        events.append(
            { qint64(fields.at(0).toDouble()), qint64(fields.at(1).toDouble()), fields.at(2).toString() });
    }
    return events;
}

// (start, duration) of every event ffprobe finds, in milliseconds, sorted.
QList<QPair<qint64, qint64>> ffprobeTimes(const QString &path)
{
    QList<QPair<qint64, qint64>> times;
    const QString out = run(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("packet=pts_time,duration_time"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
            path });
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u',');
        // A missing field becomes an empty string and so 0. The duration column is kept as a
        // length, not an end time.
        times.append(
            { qRound64(fields.value(0).toDouble() * 1000), qRound64(fields.value(1).toDouble() * 1000) });
    }
    // Sorted, so the list can be compared no matter in which order the packets came.
    std::sort(times.begin(), times.end());
    return times;
}

// Upper-cases the text between placeholders of the form <kN/>, and keeps the placeholders as they
// are.
QString shout(const QString &segment)
{
    static const QRegularExpression placeholder(QStringLiteral("<k\\d+/>"));
    QString out;
    qsizetype at = 0;
    for (auto it = placeholder.globalMatch(segment); it.hasNext();) {
        const auto match = it.next();
        out += segment.mid(at, match.capturedStart() - at).toUpper() + match.captured();
        at = match.capturedEnd();
    }
    return out + segment.mid(at).toUpper();
}

const QRegularExpression &markupPattern()
{
    // Matches angle-bracket tags, brace blocks, and the \N, \n and \h escapes of SubStation Alpha.
    static const QRegularExpression pattern(QStringLiteral(R"(<[^>]*>|\{[^}]*\}|\\[Nnh])"));
    return pattern;
}

QStringList markupOf(const QString &text)
{
    QStringList markup;
    for (auto it = markupPattern().globalMatch(text); it.hasNext();)
        markup << it.next().captured();
    return markup;
}

// What remains after removing every markup match: the words, which should be the only thing a
// translation changes.
QString wordsOf(QString text)
{
    return text.remove(markupPattern());
}

} // namespace

class TestSubtitlePeers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/python3/dist-packages/aeidon/__init__.py")))
            QSKIP("python3-aeidon is not installed (scripts/setup.sh installs it)");
    }

    void peersReadWhatWeWrite_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ffprobe");
        QTest::newRow("srt") << "dialogue.srt" << true;
        // ffprobe is not asked about WebVTT; its row is still checked with aeidon.
        QTest::newRow("vtt") << "sample.vtt" << false;
        QTest::newRow("ass") << "sample.ass" << true;
        QTest::newRow("ssa") << "sample.ssa" << true;
    }
    void peersReadWhatWeWrite()
    {
        QFETCH(QString, file);
        QFETCH(bool, ffprobe);
        const QString source = Dravik::Test::dataDir() + QStringLiteral("/subtitles/") + file;
        QFile in(source);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(in.readAll());
        // The format is detected from both the path and the content, as for a real file.
        const SubtitleFormat *format = formatOf(detectFormat(source, text));
        QVERIFY(format);

        // What a translation writes: every entry translated, the credit entries added.
        const QList<Piece> pieces = readAll(*format, text);
        QStringList translations;
        for (const QString &segment : segmentsOf(pieces))
            translations << shout(segment);
        const WrittenText written = writeAll(*format, pieces, translations, 2);
        Dravik::Translation::NoticeContext notice { "Dravik", "1.2.3", "12/14/26", "Ann", "example.org" };
        CreditRequest request;
        request.notice = &notice;
        request.sourceCode = QStringLiteral("en");
        request.manualEdit = true;
        request.lastTimeLine = written.lastTimeLine;
        // Unlike the format tests, the next entry number is passed too, so numbered formats can
        // continue their sequence.
        request.nextNumber = written.nextNumber;
        const QString output = format->addCredits(written.text, request).text;

        QTemporaryDir dir;
        // The suffix of the sample is kept so both tools pick the same format for the result as
        // for the source.
        const QString target = dir.filePath(QStringLiteral("out.") + QFileInfo(file).suffix());
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(output.toUtf8());
        out.close();

        const QList<Event> before = aeidonEvents(source);
        QList<Event> after = aeidonEvents(target);
        QVERIFY(!before.isEmpty());
        qint64 latest = 0;
        for (const Event &event : before)
            latest = std::max(latest, event.endMs);
        // The closing entry starts at the next whole second strictly after the latest end: 2500
        // gives 3000, and 3000 gives 4000.
        const qint64 downloadStart = (latest / 1000 + 1) * 1000;
        // The notice, the manual-edit and the download entries are there once
        // each; the peer lists events by time, so they are taken out by theirs.
        for (const auto &span : { std::pair<qint64, qint64> { 0, 10000 }, { 11000, 15000 },
                 { downloadStart, downloadStart + 600000 } }) {
            const qint64 start = span.first;
            const qint64 end = span.second;
            const auto credit = std::find_if(after.begin(), after.end(),
                [&](const Event &event) { return event.startMs == start && event.endMs == end; });
            QVERIFY2(credit != after.end(),
                qPrintable(QStringLiteral("no entry from %1 to %2").arg(start).arg(end)));
            QVERIFY(credit->text.contains(QStringLiteral("Dravik"))
                || credit->text.contains(QStringLiteral("Ann")));
            // Each credit event is removed once, so the index-by-index comparison below meets only
            // the source's events.
            after.erase(credit);
        }
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            const Event &was = before.at(i);
            const Event &is = after.at(i);
            QCOMPARE(is.startMs, was.startMs);
            QCOMPARE(is.endMs, was.endMs);
            // For SRT, the whole event text read back must be the source text upper-cased.
            if (format->id() == Format::Srt) {
                QCOMPARE(is.text, was.text.toUpper());
            } else if (was.text.contains(QLatin1String("\\p1"))) {
                QCOMPARE(is.text, was.text); // a drawing is no text
            } else {
                // Otherwise the markup must come back the same and in the same order, while only
                // the words are upper-cased.
                QCOMPARE(markupOf(is.text), markupOf(was.text));
                QCOMPARE(wordsOf(is.text), wordsOf(was.text).toUpper());
            }
        }

        if (ffprobe) {
            QList<QPair<qint64, qint64>> expected = ffprobeTimes(source);
            QVERIFY(!expected.isEmpty());
            // ffprobe lists (start, duration), so the second notice entry from 11000 to 15000
            // appears as a duration of 4000.
            expected << qMakePair(qint64(0), qint64(10000)) << qMakePair(qint64(11000), qint64(4000))
                     << qMakePair(downloadStart, qint64(600000));
            std::sort(expected.begin(), expected.end());
            QCOMPARE(ffprobeTimes(target), expected);
        }
    }
};

DRAVIK_TEST_MAIN_CORE(TestSubtitlePeers)
#include "tst_subtitlepeers.moc"
