/*
 * Checks the speech helpers: writing and reading WAV headers, mapping word positions counted in
 * code points onto UTF-16 spans, and naming recordings so that no file is overwritten. It also
 * covers a recorder that splits a long recording into complete WAV files and removes them on
 * cancel or failure, the choice of recording folder, the enabled state of the speech menu and the
 * progress bar width. Headers produced by wavHeader and writeWavHeader are read back through
 * readWavHeader. Every test that touches disk works inside a QTemporaryDir.
 */
#include "filesizelimit.h"
#include "speech/recordingname.h"
#include "speech/speechmenustate.h"
#include "speech/textpositions.h"
#include "speech/wavformat.h"
#include "speech/wavrecorder.h"
#include "testmain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>

using namespace Dravik;
using namespace Dravik::Speaking;

// QTest::addColumn needs a registered metatype, so this lets SpeechMenuMode be a data column.
Q_DECLARE_METATYPE(Dravik::Speaking::SpeechMenuMode)

class TestSpeechLogic : public QObject
{
    Q_OBJECT

private slots:
    void wavHeaderRoundTrip()
    {
        // Mono at 22050 Hz uses 2 bytes per frame, so 44100 data bytes are 22050 frames, which is
        // 1000 ms.
        const PcmFormat format { 22050, 1 };
        QByteArray file = wavHeader(format, 44100) + QByteArray(44100, '\x01');
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        const Result<WavInfo> info = readWavHeader(buffer);
        QVERIFY2(info.ok(), qPrintable(info.errorMessage()));
        QCOMPARE(info->format, format);
        // A header written by wavHeader is 44 bytes, so the data starts right after it.
        QCOMPARE(info->dataOffset, 44);
        QCOMPARE(info->dataBytes, 44100);
        QCOMPARE(info->durationMs(), 1000);
    }

    void wavHeaderProblems_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("dataBytes");
        const PcmFormat mono { 22050, 1 };
        QTest::newRow("mp3 bytes") << QByteArray("\xFF\xFB\x90\x64 not a wave file at all....")
                                   << int(Error::Damaged) << qint64(-1);
        // Only 30 of the 44 header bytes are present.
        QTest::newRow("cut in the header")
            << wavHeader(mono, 100).left(30) << int(Error::Damaged) << qint64(-1);
        QByteArray eightBit = wavHeader(mono, 10);
        // Byte 34 is the low byte of the bits-per-sample field in a standard 44-byte WAV header,
        // and here it becomes 8.
        eightBit[34] = 8;
        QTest::newRow("8-bit samples")
            << eightBit + QByteArray(10, 0) << int(Error::Unsupported) << qint64(-1);
        // A recording that was cut off: the header claims more than is there.
        QTest::newRow("unfinished recording")
            << wavHeader(mono, 100000) + QByteArray(1001, 0) << int(Error::None) << qint64(1000);
    }

    void wavHeaderProblems()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(qint64, dataBytes);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const Result<WavInfo> info = readWavHeader(buffer);
        QCOMPARE(int(info.errorCode()), code);
        // dataBytes is checked only for rows that read, and -1 marks the rows that fail. In the
        // unfinished row the header claims 100000 bytes but 1001 follow, so dataBytes is cut to
        // what is there in whole 2-byte frames: 1000.
        if (info.ok())
            QCOMPARE(info->dataBytes, dataBytes);
    }

    void wordSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("word"); // "-" for no span

        // Positions count code points from 1. Position 1 is the H at index 0, and position 15 is
        // the S at index 14, after the 12 characters of the first line and CR LF.
        const QString crlf = QStringLiteral("Hello there.\r\nSecond line.");
        QTest::newRow("first word") << crlf << 1 << 5 << QStringLiteral("Hello");
        QTest::newRow("after CR LF") << crlf << 15 << 6 << QStringLiteral("Second");
        // Position 0 with length 0, and a position beyond the 26 characters, give no span.
        // Position 22 asks for 9 units, but only the 5 of line. remain, so the span ends with the
        // text.
        QTest::newRow("pause report") << crlf << 0 << 0 << QStringLiteral("-");
        QTest::newRow("past the end") << crlf << 40 << 3 << QStringLiteral("-");
        QTest::newRow("length cut at the end") << crlf << 22 << 9 << QStringLiteral("line.");
        // U+1F600 is one code point but two UTF-16 units.
        const QString emoji = QStringLiteral("Smile \U0001F600 now");
        // The emoji is the seventh code point but fills UTF-16 indexes 6 and 7, so now, the ninth
        // code point, starts at index 9.
        QTest::newRow("outside the basic plane") << emoji << 7 << 1 << QStringLiteral("\U0001F600");
        QTest::newRow("after it") << emoji << 9 << 3 << QStringLiteral("now");
    }

    void wordSpans()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(QString, word);
        const std::optional<TextSpan> span = CodePointIndex(text).wordSpan(position, length);
        QCOMPARE(span ? text.mid(span->start, span->length) : QStringLiteral("-"), word);
    }

    void recordingNamesNeverOverwrite()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        // The base name keeps all but the last extension of the source file and adds the language
        // in brackets. With neither given, it is Speech.
        QCOMPARE(recordingBasePath(folder, QStringLiteral("/films/Movie.en.srt"), QStringLiteral("de")),
            folder + QStringLiteral("Movie.en [de]"));
        QCOMPARE(recordingBasePath(folder, QString(), QString()), folder + QStringLiteral("Speech"));

        // A WAV or an MP3 of that name takes it.
        QFile(folder + QStringLiteral("Movie [de].wav")).open(QIODevice::WriteOnly);
        // The plain name is taken by the WAV and number 2 by the MP3, so the next free name
        // carries (3).
        QFile(folder + QStringLiteral("Movie [de] (2).mp3")).open(QIODevice::WriteOnly);
        QCOMPARE(recordingBasePath(folder, QStringLiteral("Movie.srt"), QStringLiteral("de")),
            folder + QStringLiteral("Movie [de] (3)"));

        // 300 copies of é are 600 UTF-8 bytes, so the name must be shortened until even a (99).wav
        // suffix fits in 255 bytes.
        const QString longName = QString(300, QChar(0x00E9)) + QStringLiteral(".srt");
        const QString base = recordingBasePath(folder, longName, QStringLiteral("fr"));
        QVERIFY(QFileInfo(base + QStringLiteral(" (99).wav")).fileName().toUtf8().size() <= 255);

        // Further parts of one recording say which part they are, within the same limits.
        QCOMPARE(recordingBasePath(folder, QStringLiteral("Movie.srt"), QStringLiteral("de"), 2),
            folder + QStringLiteral("Movie [de] (part 2)"));
        // A part number adds (part N) after the shortened name, and the same 255-byte check still
        // holds.
        const QString part = recordingBasePath(folder, longName, QStringLiteral("fr"), 12);
        QVERIFY(part.endsWith(QStringLiteral(" (part 12)")));
        QVERIFY(QFileInfo(part + QStringLiteral(" (99).wav")).fileName().toUtf8().size() <= 255);
    }

    // A WAV header states sizes in 32 bits. At the limit it states what the
    // file holds; one frame more and no header is written at all, rather than
    // one whose sizes wrapped. Sparse files hold the 4 GiB of samples.
    void wavHeaderAtTheSizeLimit_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<qint64>("extraBytes"); // beyond the limit
        QTest::addColumn<int>("code");
        QTest::newRow("mono at the limit") << 1 << qint64(0) << int(Error::None);
        QTest::newRow("mono one frame over") << 1 << qint64(2) << int(Error::Unsupported);
        QTest::newRow("stereo at the limit") << 2 << qint64(0) << int(Error::None);
        QTest::newRow("stereo one frame over") << 2 << qint64(4) << int(Error::Unsupported);
        // The 1 is replaced in the test body by 5 GiB minus the limit.
        QTest::newRow("5 GiB") << 1 << qint64(1) << int(Error::Unsupported);
    }

    void wavHeaderAtTheSizeLimit()
    {
        QFETCH(int, channels);
        QFETCH(qint64, extraBytes);
        QFETCH(int, code);
        const PcmFormat format { 22050, channels };
        // The limit is a whole number of frames, and the largest for which limit + 36, the RIFF
        // size field, still fits in 32 bits; one frame more would not.
        const qint64 limit = wavDataLimit(format);
        QCOMPARE(limit % format.bytesPerFrame(), 0);
        QVERIFY(limit + 36 <= qint64(0xFFFFFFFF) && limit + 36 + format.bytesPerFrame() > qint64(0xFFFFFFFF));
        if (QByteArray(QTest::currentDataTag()) == "5 GiB")
            extraBytes = 5LL * 1024 * 1024 * 1024 - limit;

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("long.wav")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // 44 x bytes fill the header area, so the test can tell whether writeWavHeader wrote
        // anything.
        const QByteArray placeholder(44, 'x');
        QCOMPARE(file.write(placeholder), 44);
        // resize extends the file without writing samples, so on file systems with sparse files
        // the 4 GiB take little space.
        if (!file.resize(44 + limit + extraBytes))
            QSKIP("this file system holds no sparse file of 4 GiB");
        // writeWavHeader gets only the file and the format, so the sizes it states come from how
        // long the file is past the header.
        const Status written = writeWavHeader(file, format);
        QCOMPARE(int(written.errorCode()), code);
        QVERIFY(file.seek(0));
        if (!written.ok()) {
            // On failure the header area still holds the x bytes, and wavHeader gives an empty
            // header for the same size.
            QCOMPARE(file.read(44), placeholder);
            QVERIFY(wavHeader(format, limit + extraBytes).isEmpty());
            return;
        }
        const Result<WavInfo> info = readWavHeader(file);
        QVERIFY2(info.ok(), qPrintable(info.errorMessage()));
        QCOMPARE(info->dataBytes, limit);
        QCOMPARE(info->format, format);
        QVERIFY(file.seek(4));
        const QByteArray riffSize = file.read(4);
        // The RIFF size at offset 4 is the data size plus the 36 header bytes that follow that
        // field.
        QCOMPARE(qFromLittleEndian<quint32>(riffSize.constData()), quint32(limit + 36));
    }

    // A recording goes on in a further file when one is full; every file is a
    // complete WAV file of its own, and together they hold every sample.
    void recorderContinuesInTheNextFile()
    {
        QTemporaryDir dir;
        const PcmFormat format { 22050, 1 };
        // The recorder calls this with part numbers starting at 1 to name each file.
        const auto partPath = [&](int part) { return dir.filePath(QStringLiteral("rec %1.wav").arg(part)); };
        // Each file holds at most 1000 data bytes here. Seven chunks of 300 bytes, 2100 in all,
        // fill parts 1 and 2 and leave 100 bytes for part 3, and the fourth chunk is split across
        // the first boundary.
        WavRecorder recorder(format, partPath, 1000);
        QVERIFY(recorder.start().ok());
        QByteArray all;
        for (int chunk = 0; chunk < 7; ++chunk) {
            const QByteArray samples(300, char('a' + chunk));
            QVERIFY(recorder.append(samples.constData(), samples.size()).ok());
            all += samples;
        }
        // Nothing has its name before it is complete.
        QCOMPARE(recorder.finishedFiles(), (QStringList { partPath(1), partPath(2) }));
        QVERIFY(!QFileInfo::exists(partPath(3)));
        const Result<QStringList> files = recorder.finish();
        QVERIFY2(files.ok(), qPrintable(files.errorMessage()));
        QCOMPARE(*files, (QStringList { partPath(1), partPath(2), partPath(3) }));
        // 1050 frames are the 2100 bytes at 2 bytes per frame.
        QCOMPARE(recorder.frames(), 1050);
        QByteArray joined;
        QList<qint64> sizes;
        for (const QString &path : *files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const Result<WavInfo> info = readWavHeader(file);
            QVERIFY2(info.ok(), qPrintable(info.errorMessage()));
            QCOMPARE(info->dataOffset + info->dataBytes, file.size());
            sizes << info->dataBytes;
            // readAll after readWavHeader returns exactly the data, so the joined parts must equal
            // every appended byte in order.
            joined += file.readAll();
        }
        QCOMPARE(sizes, (QList<qint64> { 1000, 1000, 100 }));
        QCOMPARE(joined, all);
        // Hidden files are counted too, so no other file is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // A write that fails names the file and the reason, and leaves no file
    // behind. The fault is a file size limit, as a full disk would be.
    void recorderFailureLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("speech.wav"));
        const QByteArray samples(100000, 'a');
        {
            // The name function ignores the part number. This recorder is cancelled after one
            // append, and cancel must remove what it wrote.
            WavRecorder dropped({ 22050, 1 }, [&](int) { return target; });
            QVERIFY(dropped.start().ok());
            QVERIFY(dropped.append(samples.constData(), samples.size()).ok());
            dropped.cancel();
            QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        }

        WavRecorder limited({ 22050, 1 }, [&](int) { return target; });
        // status starts as success, so the loop below runs only while every step succeeds.
        Status status = Done {};
        {
            // The limit object exists only inside these braces. With 100000-byte appends, the
            // second one passes 150000 bytes.
            Test::FileSizeLimit limit(150000);
            status = limited.start();
            for (int i = 0; status.ok() && i < 5; ++i)
                status = limited.append(samples.constData(), samples.size());
        }
        // The failure may show up in an append or only in finish, so whichever came first is
        // checked.
        const Result<QStringList> files
            = status.ok() ? limited.finish() : Result<QStringList>(status.error());
        QCOMPARE(files.errorCode(), Error::Unwritable);
        // The message must name the target file and the system text for a file that is too large.
        QVERIFY2(files.errorMessage().contains(target)
                && files.errorMessage().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
            qPrintable(files.errorMessage()));
        // After a failure no file counts as finished, and none is left in the folder.
        QVERIFY(limited.finishedFiles().isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void recordingFolderChoice()
    {
        QTemporaryDir dir;
        const QString music = dir.path() + QStringLiteral("/Music");
        const QString docs = dir.path() + QStringLiteral("/Documents");
        // Music is chosen when both folders are missing or both exist, and Documents only when it
        // alone exists; a slash is appended.
        QCOMPARE(recordingFolder(music, docs), music + QLatin1Char('/'));
        QDir().mkpath(docs);
        QCOMPARE(recordingFolder(music, docs), docs + QLatin1Char('/'));
        QDir().mkpath(music);
        QCOMPARE(recordingFolder(music, docs), music + QLatin1Char('/'));
    }

    void menuStates_data()
    {
        QTest::addColumn<SpeechMenuMode>("mode");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("enabled"); // items 0..3 and 5..8, "1" enabled
        QTest::addColumn<bool>("busy");

        // Each string shows items 0 to 3, a space for the separator at 4, then items 5 to 8. busy
        // is false only in the idle row.
        QTest::newRow("idle") << SpeechMenuMode::Query << false << true << false << "1001 1111" << false;
        QTest::newRow("speaking, asked")
            << SpeechMenuMode::Query << false << false << false << "0110 0000" << true;
        // The mode given outranks the facts. Speaking with isIdle still true gives the speaking
        // items, and Paused gives what isPaused gives under Query.
        QTest::newRow("speaking, just started")
            << SpeechMenuMode::Speaking << false << true << false << "0110 1111" << true;
        QTest::newRow("paused, asked")
            << SpeechMenuMode::Query << true << false << false << "1110 0000" << true;
        QTest::newRow("paused, told")
            << SpeechMenuMode::Paused << false << false << false << "1110 0000" << true;
        // While recording, only item 2 is enabled.
        QTest::newRow("recording") << SpeechMenuMode::Query << false << false << true << "0010 0000" << true;
    }

    void menuStates()
    {
        QFETCH(SpeechMenuMode, mode);
        QFETCH(bool, paused);
        QFETCH(bool, idle);
        QFETCH(bool, recording);
        QFETCH(QString, enabled);
        QFETCH(bool, busy);
        SpeechMenuFacts facts;
        // A non-empty box and engine 1 mean the menu is never unavailable in these rows.
        facts.boxEmpty = false;
        facts.engine = 1;
        facts.isPaused = paused;
        facts.isIdle = idle;
        facts.isRecording = recording;
        const SpeechMenuState state = speechMenuState(mode, facts);
        QString shown;
        // The loop runs over every item index and prints a space at SpeechItem::Separator, so the
        // string lines up with the column.
        for (int i = 0; i < SpeechItem::Count; ++i)
            shown
                += i == SpeechItem::Separator ? QLatin1Char(' ') : QLatin1Char(state.enabled[i] ? '1' : '0');
        QCOMPARE(shown, enabled);
        QCOMPARE(state.busy, busy);
        QVERIFY(!state.unavailable);
    }

    void menuUnavailable()
    {
        SpeechMenuFacts facts;
        facts.boxEmpty = false;
        facts.engine = 1;
        // Engine 1 without sapiReady makes the menu unavailable, even in Speaking mode. The read,
        // pause, stop and record items go off while AutoMp3 stays on.
        facts.sapiReady = false;
        facts.isIdle = false; // even a reading under way
        SpeechMenuState state = speechMenuState(SpeechMenuMode::Speaking, facts);
        QVERIFY(state.unavailable);
        QCOMPARE(state.enabled[SpeechItem::Read] || state.enabled[SpeechItem::Pause]
                || state.enabled[SpeechItem::Stop] || state.enabled[SpeechItem::Record],
            false);
        QVERIFY(state.enabled[SpeechItem::AutoMp3]);
        // The online engine does not need the default voice; an empty box stops everything.
        facts.engine = 0;
        QVERIFY(!speechMenuState(SpeechMenuMode::Query, facts).unavailable);
        facts.boxEmpty = true;
        QVERIFY(speechMenuState(SpeechMenuMode::Query, facts).unavailable);
    }

    // Each width is full times percent over 100, rounded to the nearest integer with halves going
    // to the even neighbour; 7740 at 50 gives 3870.
    void progressWidths_data()
    {
        QTest::addColumn<int>("full");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("width");
        QTest::newRow("half") << 7740 << 50 << 3870;
        QTest::newRow("rounds down") << 101 << 1 << 1; // 1.01
        QTest::newRow("half to even, down") << 250 << 1 << 2; // 2.5
        QTest::newRow("half to even, up") << 350 << 1 << 4; // 3.5
        QTest::newRow("rounds up") << 151 << 1 << 2; // 1.51
    }

    void progressWidths()
    {
        QFETCH(int, full);
        QFETCH(int, percent);
        QFETCH(int, width);
        QCOMPARE(progressBarWidth(full, percent), width);
    }
};

DRAVIK_TEST_MAIN_CORE(TestSpeechLogic)
#include "tst_speechlogic.moc"
