/*
 * Decides which coding a file's bytes are in and converts between bytes and text. findCoding looks
 * for a signature first and then, when asked, tests for UTF-8 without one; decodeContent sends the
 * content to a Unicode decoder or to a code page converter, and encodeText does the reverse,
 * putting a signature in front when asked. There are two UTF-8 tests: testSample, a quick lenient
 * check on a leading window, and walkUtf8, a strict check of the whole content.
 */
#include "textcodec.h"

#include "asciiscan.h"
#include "codepageconverter.h"
#include "codepages.h"
#include "coding.h"
#include "unicodecodecs.h"

#include <cstdint>

namespace Dravik::Text {

namespace {

constexpr int kUtf8TestWindow = 2048;

// Falls back to the locale's code page when the requested one cannot be opened, and to Latin-1
// when even that fails, so decoding always yields text.
QString decodeWithCodePage(QByteArrayView bytes, int codePage)
{
    std::shared_ptr<const CodePageConverter> converter = converterForCodePage(codePage);
    if (!converter)
        converter = converterForCodePage(0);
    return converter ? converter->decode(bytes) : QString::fromLatin1(bytes);
}

enum class Sample {
    Utf8, // a complete multi-byte sequence and nothing against it
    NotUtf8, // a continuation byte where a character should start
    Undecided, // no sequence seen and nothing against one
};

// Lenient: it checks lead byte ranges and the count of continuation bytes, not overlong forms or
// surrogates, and it skips FE and FF as it skips ASCII. Example: "caf" C3 A9 gives Utf8, and a
// lone A9 gives NotUtf8. A negative limit gives NotUtf8.
Sample testSample(QByteArrayView bytes, int limit)
{
    if (limit < 0)
        return Sample::NotUtf8;
    const qsizetype window = std::min<qsizetype>(bytes.size(), limit);
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
    qsizetype j = 0;
    int sequences = 0;
    while (j < window) {
        const uint8_t b = p[j];
        if (b < 0x80 || b >= 0xFE) {
            ++j;
            continue;
        }
        if (b <= 0xBF)
            return Sample::NotUtf8;
        const int n = b >= 0xFC ? 5 : b >= 0xF8 ? 4 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        // A sequence must end inside the window. With a window of 2048, a three-byte lead at 2046
        // needs bytes up to 2048, so the scan stops there without counting it against the text.
        if (j + n >= window)
            break;
        for (int k = 1; k <= n; ++k) {
            if ((p[j + k] & 0xC0) != 0x80)
                return Sample::NotUtf8;
        }
        ++sequences;
        j += n + 1;
    }
    return sequences > 0 ? Sample::Utf8 : Sample::Undecided;
}

bool isContinuation(uint8_t b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

bool looksLikeUtf8(QByteArrayView bytes, int limit)
{
    return testSample(bytes, limit) == Sample::Utf8;
}

bool holdsUtf8Sequences(QByteArrayView bytes)
{
    return walkUtf8(bytes) == Utf8Walk::Sequences;
}

// Strict: ASCII runs are skipped in bulk, and each lead byte C2 to F4 sets the length and the
// allowed range of the second byte. For example, E0 needs A0 to BF. A sequence cut off by the end
// is Invalid; empty or pure ASCII input gives AsciiOnly.
Utf8Walk walkUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
    const size_t n = size_t(bytes.size());
    size_t i = 0;
    bool sequence = false;
    while (i < n) {
        i += Ascii::asciiPrefix(p + i, n - i);
        if (i >= n)
            break;
        const uint8_t b = p[i];
        // The second byte's range rules out overlong forms, surrogates and
        // values beyond 10FFFF.
        size_t length = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return Utf8Walk::Invalid;
        }
        if (n - i < length || p[i + 1] < low || p[i + 1] > high)
            return Utf8Walk::Invalid;
        for (size_t k = 2; k < length; ++k) {
            if (!isContinuation(p[i + k]))
                return Utf8Walk::Invalid;
        }
        sequence = true;
        i += length;
    }
    return sequence ? Utf8Walk::Sequences : Utf8Walk::AsciiOnly;
}

FoundCoding findCoding(QByteArrayView head, qint64 fileSize, int ifNoByteOrderMark)
{
    const auto *b = reinterpret_cast<const uint8_t *>(head.data());
    // Bytes past the end of a short file count as 0.
    uint8_t first[5] = { 0, 0, 0, 0, 0 };
    for (qsizetype i = 0; i < head.size() && i < 5; ++i)
        first[i] = b[i];

    static constexpr struct
    {
        QByteArrayView bytes;
        int coding;
    } kSignatures[] = {
        { QByteArrayView("\x00\x00\xFE\xFF", 4), Utf32BE },
        { QByteArrayView("\xFF\xFE\x00\x00", 4), Utf32LE },
        { QByteArrayView("\xFE\xFF", 2), Utf16BE },
        { QByteArrayView("\xFF\xFE", 2), Utf16LE },
        { QByteArrayView("\xEF\xBB\xBF", 3), Utf8 },
        { QByteArrayView("+/v8-", 5), Utf7 },
    };
    // A file that is nothing but a signature holds no text in that coding,
    // rather than the signature's bytes read as characters (or a NUL).
    for (const auto &signature : kSignatures) {
        // Only a file of exactly the signature's size matches here. A four-byte file FF FE 00 00
        // is taken as empty UTF-32LE, because that signature is listed before UTF-16LE.
        if (fileSize == signature.bytes.size() && head.startsWith(signature.bytes))
            return { signature.coding, int(signature.bytes.size()) };
    }

    // Strictly larger sizes only, since exact sizes were handled above. The four-byte UTF-32LE
    // test must precede the two-byte FF FE test, or a UTF-32LE file would be read as UTF-16LE.
    if (fileSize > 4 && first[0] == 0x00 && first[1] == 0x00 && first[2] == 0xFE && first[3] == 0xFF)
        return { Utf32BE, 4 };
    if (fileSize > 4 && first[0] == 0xFF && first[1] == 0xFE && first[2] == 0x00 && first[3] == 0x00)
        return { Utf32LE, 4 };
    if (fileSize > 2 && first[0] == 0xFE && first[1] == 0xFF)
        return { Utf16BE, 2 };
    if (fileSize > 2 && first[0] == 0xFF && first[1] == 0xFE)
        return { Utf16LE, 2 };
    if (fileSize > 3 && first[0] == 0xEF && first[1] == 0xBB && first[2] == 0xBF)
        return { Utf8, 3 };
    if (fileSize > 5 && first[0] == '+' && first[1] == '/' && first[2] == 'v' && first[3] == '8'
        && first[4] == '-')
        return { Utf7, 5 };

    // UTF-8 detection runs only when ifNoByteOrderMark is 1; any other value goes straight to
    // Ansi, and so does a NotUtf8 sample.
    if (ifNoByteOrderMark == 1) {
        // A sample that says nothing is no reason to read the file as ANSI:
        // subtitles often run for pages of ASCII before the first accent or
        // music note. The whole content decides then.
        const Sample sample = testSample(head, kUtf8TestWindow);
        if (sample == Sample::Utf8)
            return { Utf8NoBom, 0 };
        if (sample == Sample::Undecided) {
            if (head.size() < fileSize)
                return { Ansi, 0, true };
            if (holdsUtf8Sequences(head))
                return { Utf8NoBom, 0 };
        }
    }
    return { Ansi, 0 };
}

QString decodeContent(QByteArrayView content, int coding, int codePage)
{
    switch (coding) {
    case Utf32BE:
    case Utf32LE:
        // Any id that is not a Unicode coding, Ansi and unknown ids alike, is decoded with the
        // code page.
        return decodeUtf32(content, coding == Utf32BE);
    case Utf16BE:
    case Utf16LE:
        return decodeUtf16(content, coding == Utf16BE);
    case Utf8:
    case Utf8NoBom:
        return decodeUtf8(content);
    case Utf7:
        return decodeUtf7(content);
    default:
        return decodeWithCodePage(content, codePage);
    }
}

DecodedText decodeText(QByteArrayView fileBytes, int ifNoByteOrderMark, int codePage)
{
    // fileBytes is the whole file, so the deferred verdict of findCoding never arises here and the
    // strict walk settles undecided samples. The signature's bytes are cut off before decoding.
    const FoundCoding found = findCoding(fileBytes, fileBytes.size(), ifNoByteOrderMark);
    return { decodeContent(fileBytes.sliced(found.signatureLength), found.coding, codePage), found.coding };
}

QByteArrayView signatureOf(int coding)
{
    // Ansi and Utf8NoBom have no signature, so withSignature changes nothing for them.
    switch (coding) {
    case Utf8:
        return QByteArrayView("\xEF\xBB\xBF", 3);
    case Utf7:
        return QByteArrayView("+/v8-", 5);
    case Utf16LE:
        return QByteArrayView("\xFF\xFE", 2);
    case Utf16BE:
        return QByteArrayView("\xFE\xFF", 2);
    case Utf32LE:
        return QByteArrayView("\xFF\xFE\x00\x00", 4);
    case Utf32BE:
        return QByteArrayView("\x00\x00\xFE\xFF", 4);
    default:
        return {};
    }
}

QByteArray encodeText(QStringView text, int coding, int codePage, int *lost, bool withSignature)
{
    // lost starts at 0, and only the Ansi path can raise it.
    if (lost)
        *lost = 0;
    if (text.isEmpty())
        return QByteArray();
    const QByteArrayView signature = withSignature ? signatureOf(coding) : QByteArrayView();
    switch (coding) {
    case Ansi: {
        const std::shared_ptr<const CodePageConverter> converter = converterForCodePage(codePage);
        // A code page that cannot be opened yields empty output, with lost left at 0.
        return converter ? converter->encode(text, lost) : QByteArray();
    }
    case Utf8NoBom:
    case Utf8:
        return encodeUtf8(text, signature);
    case Utf7:
        return encodeUtf7(text, signature);
    case Utf16LE:
    case Utf16BE:
        return encodeUtf16(text, coding == Utf16BE, signature);
    case Utf32LE:
    case Utf32BE:
        return encodeUtf32(text, coding == Utf32BE, signature);
    default:
        return QByteArray();
    }
}

} // namespace Dravik::Text
