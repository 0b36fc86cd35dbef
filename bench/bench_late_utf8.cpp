// What the whole-file UTF-8 check costs when the first 2048 bytes of a file
// without signature are ASCII: the check alone, and the whole reading
// (check and decoding) against decoding alone, on a subtitle file of
// ASCII entries whose only non-ASCII characters come late.
//
//   bench_late_utf8 [MB]     (default 50; 1 MB = 10^6 bytes)

#include "text/textcodec.h"
#include "text/unicodecodecs.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace Dravik::Text;

namespace {

constexpr int kRounds = 5;

// Subtitle entries of plain ASCII, with a music note and a curly quote in
// one entry of every hundred after the first 2048 bytes (or none at all).
QByteArray lateUtf8File(qsizetype bytes, bool withUtf8)
{
    QByteArray file;
    file.reserve(bytes + 256);
    for (int entry = 1; file.size() < bytes; ++entry) {
        file += QByteArray::number(entry) + "\r\n00:00:01,000 --> 00:00:02,000\r\n";
        if (withUtf8 && file.size() > 4096 && entry % 100 == 0)
            file += "\xE2\x99\xAA It\xE2\x80\x99s all right \xE2\x99\xAA\r\n\r\n";
        else
            file += "I told you we should have taken the other road.\r\n\r\n";
    }
    return file;
}

// The best of a few rounds, in milliseconds.
double bestMs(const std::function<void()> &work)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 50.0;
    const auto size = qsizetype(megabytes * 1e6);
    std::printf("file of %.0f MB, best of %d rounds\n", megabytes, kRounds);
    std::printf("%-34s %10s %10s %12s\n", "", "check ms", "read ms", "decode ms");
    for (const bool withUtf8 : { true, false }) {
        const QByteArray file = lateUtf8File(size, withUtf8);
        volatile bool sink = false;
        const double check = bestMs([&] { sink = holdsUtf8Sequences(file); });
        int coding = -1;
        const double read = bestMs([&] { coding = decodeText(file, 1, 1252).coding; });
        const double decode = bestMs([&] { sink = decodeUtf8(file).isEmpty(); });
        std::printf("%-34s %10.2f %10.2f %12.2f   check %.1f%% of decoding, %.0f MB/s; coding %d\n",
            withUtf8 ? "ASCII, UTF-8 after 4 KB" : "pure ASCII (read as ANSI)", check, read, decode,
            100.0 * check / decode, megabytes / (check / 1000.0), coding);
    }
    return 0;
}
