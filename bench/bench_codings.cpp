// Decoding and encoding speed of the text codings and the main code pages,
// against glibc iconv and ICU on the same bytes, with memcpy of those bytes
// as the yardstick. Prints one table; MB/s count the bytes of the file (the
// encoded side) in both directions, 1 MB = 10^6 bytes.
//
//   bench_codings [MiB]     (default 64)

#include "text/codepageconverter.h"
#include "text/codepages.h"
#include "text/coding.h"
#include "text/textcodec.h"

#include <unicode/ucnv.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iconv.h>
#include <malloc.h>
#include <random>
#include <vector>

using namespace Dravik::Text;

namespace {

// Each figure is the best of three runs, which leaves out runs slowed by other load on the
// machine.
constexpr int kRounds = 3;

// Subtitle entries: number and time lines, then one or two text lines that
// are mostly English, with some Latin, Cyrillic and CJK lines.
QString subtitleText(
    qsizetype targetUtf8Bytes, const std::vector<const char16_t *> &foreignLines, int foreignPercent)
{
    // The third line holds its own CRLF, giving a two-line entry.
    static const char16_t *english[] = {
        u"I told you we should have taken the other road.",
        u"<i>Nobody knows where the money went.</i>",
        u"- Are you coming?\r\n- In a minute, I need to find my keys.",
        u"That's not what I meant and you know it.",
        u"We have to leave before the sun comes up.",
    };
    // A fixed seed makes each call with the same arguments yield the same text, so figures from
    // different runs compare.
    std::mt19937 random(42);
    QString text;
    // A character never needs more UTF-16 units than UTF-8 bytes, so this reservation holds the
    // text up to the last entry, which may pass the target.
    text.reserve(targetUtf8Bytes);
    qsizetype utf8Bytes = 0;
    // Stops at the first entry that brings the UTF-8 count to the target, so the text runs over it
    // by at most one entry.
    for (int entry = 1; utf8Bytes < targetUtf8Bytes; ++entry) {
        // Entries are three seconds apart: entry 1201 gives 3603 s, shown as 01:00:03,201 -->
        // 01:00:05,201.
        const int seconds = entry * 3;
        const QString head = QStringLiteral("%1\r\n%2:%3:%4,%5 --> %2:%3:%6,%5\r\n")
                                 .arg(entry)
                                 .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                 .arg(entry % 1000, 3, 10, QLatin1Char('0'))
                                 .arg((seconds + 2) % 60, 2, 10, QLatin1Char('0'));
        text += head;
        // The head is ASCII only, so its UTF-16 length equals its UTF-8 bytes.
        utf8Bytes += head.size();
        // A draw from 0 to 99 below foreignPercent picks a foreign line; 20 gives about one entry
        // in five.
        const bool foreign = int(random() % 100) < foreignPercent;
        const QString line = QString::fromUtf16(
            foreign ? foreignLines[random() % foreignLines.size()] : english[random() % std::size(english)]);
        text += line;
        text += QStringLiteral("\r\n\r\n");
        // The 4 counts the ASCII CRLF CRLF that closes the entry.
        utf8Bytes += line.toUtf8().size() + 4;
    }
    return text;
}

double bestSeconds(const std::function<void()> &work)
{
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// Decodes with glibc iconv straight into the QString's buffer. None of the codings here yields
// more UTF-16 units than input bytes, so bytes.size() + 16 units are enough.
QString iconvDecode(const char *from, const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", from);
    QString out(bytes.size() + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *target = reinterpret_cast<char *>(out.data());
    // iconv counts the space left in bytes, two per UTF-16 unit.
    size_t outLeft = size_t(out.size()) * 2;
    iconv(cd, &in, &inLeft, &target, &outLeft);
    iconv_close(cd);
    // target has moved past the last unit written, so its distance from the start in QChars is the
    // decoded length.
    out.truncate((reinterpret_cast<QChar *>(target) - out.data()));
    return out;
}

QByteArray iconvEncode(const char *to, const QString &text, int maxBytesPerUnit)
{
    iconv_t cd = iconv_open(to, "UTF-16LE");
    QByteArray out(text.size() * maxBytesPerUnit + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(reinterpret_cast<const char *>(text.utf16()));
    size_t inLeft = size_t(text.size()) * 2;
    char *target = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &target, &outLeft);
    // The call with no input flushes the converter's state, letting stateful encodings such as
    // UTF-7 write their closing bytes before the length is taken.
    iconv(cd, nullptr, nullptr, &target, &outLeft);
    iconv_close(cd);
    out.truncate(target - out.data());
    return out;
}

QString icuDecode(const char *from, const QByteArray &bytes)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(from, &err);
    QString out(bytes.size() + 16, Qt::Uninitialized);
    const int32_t n = ucnv_toUChars(cnv, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
        bytes.constData(), int32_t(bytes.size()), &err);
    ucnv_close(cnv);
    // n is the number of UChars ucnv_toUChars wrote, which becomes the string's length.
    out.truncate(n);
    return out;
}

QByteArray icuEncode(const char *to, const QString &text, int maxBytesPerUnit)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(to, &err);
    // maxBytesPerUnit bytes for each UTF-16 unit plus 16 gives room for the worst case of the
    // target coding.
    QByteArray out(text.size() * maxBytesPerUnit + 16, Qt::Uninitialized);
    const int32_t n = ucnv_fromUChars(cnv, out.data(), int32_t(out.size()),
        reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &err);
    ucnv_close(cnv);
    // n is the number of bytes ucnv_fromUChars wrote.
    out.truncate(n);
    return out;
}

// One row pair of the table: how Dravik, iconv and ICU each name the coding, and which text is
// converted.
struct Case
{
    const char *label;
    int coding; // a coding id, or 0 with codePage
    // Nonzero only in the Ansi rows, where it selects converterForCodePage for Dravik's side and
    // is passed to encodeText.
    int codePage;
    const char *iconvName;
    const char *icuName;
    // main strips this many leading bytes before giving the file to iconv and ICU and before
    // comparing their encoded bytes with Dravik's.
    int signature; // signature bytes Dravik writes and peers do not
    // Sizes the peers' encode buffers: 3 for UTF-8, since one UTF-16 unit becomes at most 3 bytes
    // and a surrogate pair becomes 4 bytes for 2 units.
    int maxBytesPerUnit;
    // Points at one of the texts built in main, which outlive the cases vector.
    const QString *text;
};

// For example, 67,108,864 bytes in 0.05 s give about 1342 MB/s.
double mbps(qsizetype bytes, double seconds)
{
    return double(bytes) / seconds / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    // Every contestant returns a freshly allocated QString or QByteArray. glibc
    // would map each of these 64-256 MiB buffers anew and fault in every page,
    // which costs more than the conversion itself and is the allocator's cost,
    // not the codec's; keeping freed memory in the heap removes it for all alike.
    mallopt(M_MMAP_MAX, 0);
    // With a 1 GiB trim threshold, freed buffers stay in the heap for the next contestant rather
    // than going back to the system.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const qsizetype mib = argc > 1 ? std::atoi(argv[1]) : 64;
    // The default 64 gives 67,108,864, the UTF-8 size of each text; the file size per coding
    // differs from it.
    const qsizetype size = mib * 1024 * 1024;

    const std::vector<const char16_t *> mixed = {
        u"Caf\u00E9 cr\u00E8me, s'il vous pla\u00EEt. Gr\u00FC\u00DFe aus M\u00FCnchen!",
        u"\u0413\u0434\u0435 \u0442\u044B \u0431\u044B\u043B \u0432\u0441\u044E \u043D\u043E\u0447\u044C?",
        u"\u4F60\u5728\u54EA\u91CC\uFF1F\u6211\u4EEC\u9A6C\u4E0A\u8D70\u3002",
        u"\u660E\u65E5\u306F\u96E8\u304C\u964D\u308B\u3067\u3057\u3087\u3046\u3002",
    };
    // The Unicode text mixes all four foreign line sets; each code-page text uses only lines its
    // code page can encode, so encoding loses nothing.
    const QString unicodeText = subtitleText(size, mixed, 20);
    const QString westernText
        = subtitleText(size, { mixed[0], u"\u00C0 bient\u00F4t, \u00E7a va tr\u00E8s bien." }, 20);
    const QString cyrillicText = subtitleText(
        size, { mixed[1], u"\u0425\u043E\u0440\u043E\u0448\u043E, \u0438\u0434\u0451\u043C." }, 20);
    const QString japaneseText
        = subtitleText(size, { mixed[3], u"\u3053\u3093\u306B\u3061\u306F\u3001\u5143\u6C17\uFF1F" }, 20);
    const QString chineseText
        = subtitleText(size, { mixed[2], u"\u6211\u4E0D\u77E5\u9053\u4ED6\u5728\u54EA\u91CC\u3002" }, 20);

    const std::vector<Case> cases = {
        { "UTF-8 (65001)", Utf8, 0, "UTF-8", "UTF-8", 3, 3, &unicodeText },
        { "UTF-8 no sig (1)", Utf8NoBom, 0, "UTF-8", "UTF-8", 0, 3, &unicodeText },
        { "UTF-16LE (1200)", Utf16LE, 0, "UTF-16LE", "UTF-16LE", 2, 2, &unicodeText },
        { "UTF-16BE (1201)", Utf16BE, 0, "UTF-16BE", "UTF-16BE", 2, 2, &unicodeText },
        { "UTF-32LE (12000)", Utf32LE, 0, "UTF-32LE", "UTF-32LE", 4, 4, &unicodeText },
        { "UTF-32BE (12001)", Utf32BE, 0, "UTF-32BE", "UTF-32BE", 4, 4, &unicodeText },
        { "UTF-7 (65000)", Utf7, 0, "UTF-7", "UTF-7", 5, 5, &unicodeText },
        { "ANSI 1252", Ansi, 1252, "CP1252", "windows-1252", 0, 1, &westernText },
        { "ANSI 1251", Ansi, 1251, "CP1251", "windows-1251", 0, 1, &cyrillicText },
        { "ANSI 932", Ansi, 932, "CP932", "windows-932", 0, 2, &japaneseText },
        { "ANSI 936", Ansi, 936, "CP936", "windows-936", 0, 2, &chineseText },
        { "ANSI 54936", Ansi, 54936, "GB18030", "windows-54936", 0, 4, &chineseText },
    };

    std::printf(
        "%d MiB of subtitle text per case; MB/s of file bytes, best of %d; x = share of memcpy speed\n"
        "(output buffers come from a warm heap; see the comment in main)\n",
        int(mib), kRounds);
    std::printf("%-18s %-6s %10s %10s %10s %10s %7s %7s %7s  %s\n", "coding", "dir", "memcpy", "Dravik",
        "iconv", "ICU", "Dravik", "iconv", "ICU", "check");
    bool allFaster = true;
    for (const Case &c : cases) {
        const QString &text = *c.text;
        const QByteArray file = encodeText(text, c.coding, c.codePage);
        // The peers get the bytes without the signature, since they neither expect nor write it.
        const QByteArray content = file.mid(c.signature);
        // Zeroed before timing, so memcpy writes to pages already faulted in, as the other
        // contestants' buffers are after mallopt.
        std::vector<char> sink(size_t(file.size()) + 64);
        std::memset(sink.data(), 0, sink.size());
        const double copy
            = bestSeconds([&] { std::memcpy(sink.data(), file.constData(), size_t(file.size())); });

        // Decoding.
        QString ours, viaIconv, viaIcu;
        // Code-page rows call the converter directly; the other rows go through decodeText with
        // the whole file, signature included.
        const auto converter = c.codePage ? converterForCodePage(c.codePage) : nullptr;
        const double dDravik = bestSeconds(
            [&] { ours = converter ? converter->decode(file) : decodeText(file, 1, 1252).text; });
        const double dIconv = bestSeconds([&] { viaIconv = iconvDecode(c.iconvName, content); });
        const double dIcu = bestSeconds([&] { viaIcu = icuDecode(c.icuName, content); });
        // All three decodings must equal the source text exactly.
        const bool decodeSame = ours == text && viaIconv == text && viaIcu == text;
        // The three columns after the MB/s figures are copy time over contestant time: memcpy at
        // 0.01 s and Dravik at 0.04 s give 0.25.
        std::printf("%-18s %-6s %10.0f %10.0f %10.0f %10.0f %7.2f %7.2f %7.2f  %s\n", c.label, "decode",
            mbps(file.size(), copy), mbps(file.size(), dDravik), mbps(file.size(), dIconv),
            mbps(file.size(), dIcu), copy / dDravik, copy / dIconv, copy / dIcu,
            decodeSame ? "same text" : "TEXT DIFFERS");

        // Encoding.
        QByteArray oursBytes, iconvBytes, icuBytes;
        const double eDravik = bestSeconds([&] {
            oursBytes = converter ? converter->encode(text) : encodeText(text, c.coding, c.codePage);
        });
        const double eIconv
            = bestSeconds([&] { iconvBytes = iconvEncode(c.iconvName, text, c.maxBytesPerUnit); });
        const double eIcu = bestSeconds([&] { icuBytes = icuEncode(c.icuName, text, c.maxBytesPerUnit); });
        // UTF-7 has several valid spellings of one text; there every encoder's bytes must read back.
        const bool encodeSame = c.coding == Utf7
            ? (decodeText(oursBytes, 1, 1252).text == text && icuDecode("UTF-7", iconvBytes) == text
                && icuDecode("UTF-7", icuBytes) == text)
            : (oursBytes.mid(c.signature) == iconvBytes && iconvBytes == icuBytes);
        // For rows other than UTF-7, Dravik's bytes minus its signature must equal iconv's, and
        // iconv's must equal ICU's.
        std::printf("%-18s %-6s %10.0f %10.0f %10.0f %10.0f %7.2f %7.2f %7.2f  %s\n", c.label, "encode",
            mbps(file.size(), copy), mbps(file.size(), eDravik), mbps(file.size(), eIconv),
            mbps(file.size(), eIcu), copy / eDravik, copy / eIconv, copy / eIcu,
            encodeSame ? (c.coding == Utf7 ? "all read back" : "same bytes") : "BYTES DIFFER");
        // A single row where Dravik is slower than the faster peer, in either direction, turns the
        // final answer to "no".
        allFaster = allFaster && dDravik <= std::min(dIconv, dIcu) && eDravik <= std::min(eIconv, eIcu);
        // Flushed after each row, so results show while later, slower rows still run.
        std::fflush(stdout);
    }
    std::printf("Dravik at least as fast as the faster peer everywhere: %s\n", allFaster ? "yes" : "no");
    return 0;
}
