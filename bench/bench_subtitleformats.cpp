// Reading and writing a large SubStation Alpha file against the same entries
// as SRT, through the subtitle format seam: time of reading the text into
// pieces and writing it back with a translation of every entry, and the
// memory the pieces and the output hold. Also the same ASS text read and
// written in chunks, pieces dropped once written, as a streaming caller does.
// Prints one table and the ASS / SRT ratios.
//
//   bench_subtitleformats [MB]     (default 50, the size of the ASS file in UTF-8)

#include "subtitle/formatregistry.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

using namespace Dravik::Subtitle;

namespace {

constexpr int kRounds = 3;

const char16_t *const kLines[] = {
    u"I told you we should have taken the other road.",
    u"Nobody knows where the money went, and nobody asks.",
    u"That's not what I meant and you know it.",
    u"We have to leave before the sun comes up.",
};

struct Texts
{
    QString ass;
    QString srt;
    int entries = 0;
};

QString clock(int centiseconds, bool ass)
{
    const int cs = centiseconds % 100;
    const int s = centiseconds / 100;
    if (ass)
        return QStringLiteral("%1:%2:%3.%4")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'))
            .arg(cs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3,%4")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(cs * 10, 3, 10, QLatin1Char('0'));
}

// The same entries in both formats: two lines each, the first in italics.
Texts makeTexts(qsizetype assBytes)
{
    Texts texts;
    texts.ass = QStringLiteral(
        "[Script Info]\r\nScriptType: v4.00+\r\n\r\n[V4+ Styles]\r\n"
        "Format: Name, Fontname, Fontsize\r\nStyle: Default,Arial,20\r\n\r\n[Events]\r\n"
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n");
    texts.ass.reserve(assBytes + 1024);
    texts.srt.reserve(assBytes);
    for (int entry = 1; texts.ass.size() < assBytes; ++entry) {
        const QString first = QString::fromUtf16(kLines[entry % 4]);
        const QString second = QString::fromUtf16(kLines[(entry + 1) % 4]);
        const int start = entry * 300;
        texts.ass += QStringLiteral("Dialogue: 0,") + clock(start, true) + u',' + clock(start + 250, true)
            + QStringLiteral(",Default,,0,0,0,,{\\i1}") + first + QStringLiteral("{\\i0}\\N") + second
            + QStringLiteral("\r\n");
        texts.srt += QString::number(entry) + QStringLiteral("\r\n") + clock(start, false)
            + QStringLiteral(" --> ") + clock(start + 250, false) + QStringLiteral("\r\n<i>") + first
            + QStringLiteral("</i>\r\n") + second + QStringLiteral("\r\n\r\n");
        texts.entries = entry;
    }
    return texts;
}

// Bytes the allocator holds: small blocks and mapped large ones.
double heldMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1e6;
}

// A translation of every segment that keeps its placeholders.
QStringList translationsOf(const QStringList &segments)
{
    QStringList out;
    out.reserve(segments.size());
    for (const QString &segment : segments)
        out.append(segment + QStringLiteral(" ok"));
    return out;
}

struct Figures
{
    double readSeconds = 1e9;
    double writeSeconds = 1e9;
    double heldAfterRead = 0; // MB the pieces hold
    double heldAfterWrite = 0; // MB pieces and output hold
    qsizetype outputSize = 0;
};

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Figures measure(Format id, const QString &text)
{
    const SubtitleFormat &format = *formatOf(id);
    // The engine's answers exist before the measured run, as they would.
    const QStringList translations = translationsOf(segmentsOf(readAll(format, text)));
    Figures figures;
    for (int round = 0; round < kRounds; ++round) {
        malloc_trim(0);
        const double base = heldMB();
        auto start = std::chrono::steady_clock::now();
        QList<Piece> pieces = readAll(format, text);
        figures.readSeconds = std::min(figures.readSeconds, since(start));
        figures.heldAfterRead = heldMB() - base;
        start = std::chrono::steady_clock::now();
        const WrittenText written = writeAll(format, pieces, translations, 2);
        figures.writeSeconds = std::min(figures.writeSeconds, since(start));
        figures.heldAfterWrite = heldMB() - base;
        figures.outputSize = written.text.size();
    }
    return figures;
}

// Fed in chunks of 1 MB; each piece written and dropped as soon as it comes.
Figures measureStreaming(Format id, const QString &text)
{
    const SubtitleFormat &format = *formatOf(id);
    Figures figures;
    for (int round = 0; round < kRounds; ++round) {
        malloc_trim(0);
        const double base = heldMB();
        double peak = 0;
        const auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<SubtitleReader> reader = format.newReader();
        const std::unique_ptr<SubtitleWriter> writer = format.newWriter(2);
        qsizetype written = 0;
        constexpr qsizetype chunk = 1 << 20;
        for (qsizetype at = 0;; at += chunk) {
            if (at < text.size())
                reader->feed(QStringView(text).mid(at, chunk));
            else
                reader->finish();
            for (const Piece &piece : reader->take())
                written += writer->write(piece, translationsOf(piece.segments)).size();
            peak = std::max(peak, heldMB() - base);
            if (at >= text.size())
                break;
        }
        figures.readSeconds = std::min(figures.readSeconds, since(start));
        figures.writeSeconds = 0;
        figures.heldAfterRead = peak;
        figures.outputSize = written;
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    const double mb = argc > 1 ? std::atof(argv[1]) : 50.0;
    const Texts texts = makeTexts(qsizetype(mb * 1e6));
    const double assMB = double(texts.ass.toUtf8().size()) / 1e6;
    const double srtMB = double(texts.srt.toUtf8().size()) / 1e6;
    std::printf("%d entries; ASS file %.1f MB, SRT file %.1f MB (UTF-8); best of %d rounds\n", texts.entries,
        assMB, srtMB, kRounds);

    const Figures ass = measure(Format::Ass, texts.ass);
    const Figures srt = measure(Format::Srt, texts.srt);
    const Figures streamed = measureStreaming(Format::Ass, texts.ass);
    std::printf(
        "%-22s %9s %9s %9s %14s %14s\n", "", "read s", "write s", "total s", "held read MB", "held write MB");
    const auto row = [](const char *name, const Figures &f) {
        std::printf("%-22s %9.3f %9.3f %9.3f %14.1f %14.1f\n", name, f.readSeconds, f.writeSeconds,
            f.readSeconds + f.writeSeconds, f.heldAfterRead, f.heldAfterWrite);
    };
    row("ASS", ass);
    row("SRT", srt);
    std::printf("%-22s %9s %9s %9.3f %14.1f %14s\n", "ASS streamed, 1 MB", "", "", streamed.readSeconds,
        streamed.heldAfterRead, "(peak)");
    std::printf("ratio ASS/SRT: time %.2f, memory after read %.2f, after write %.2f\n",
        (ass.readSeconds + ass.writeSeconds) / (srt.readSeconds + srt.writeSeconds),
        ass.heldAfterRead / srt.heldAfterRead, ass.heldAfterWrite / srt.heldAfterWrite);
    return 0;
}
