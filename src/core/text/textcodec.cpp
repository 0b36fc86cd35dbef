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
            return false;
        }
        if (n - i < length || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (size_t k = 2; k < length; ++k) {
            if (!isContinuation(p[i + k]))
                return false;
        }
        sequence = true;
        i += length;
    }
    return sequence;
}

DecodedText decodeText(QByteArrayView fileBytes, int ifNoByteOrderMark, int codePage)
{
    const qsizetype size = fileBytes.size();
    const auto *b = reinterpret_cast<const uint8_t *>(fileBytes.data());
    // Bytes past the end of a short file count as 0.
    uint8_t head[5] = { 0, 0, 0, 0, 0 };
    for (qsizetype i = 0; i < size && i < 5; ++i)
        head[i] = b[i];

    // A file that is nothing but a signature holds no text in that coding,
    // rather than the signature's bytes read as characters (or a NUL).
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
    for (const auto &signature : kSignatures) {
        if (fileBytes == signature.bytes)
            return { QString(), signature.coding };
    }

    if (size > 4 && head[0] == 0x00 && head[1] == 0x00 && head[2] == 0xFE && head[3] == 0xFF)
        return { decodeUtf32(fileBytes.sliced(4), true), Utf32BE };
    if (size > 4 && head[0] == 0xFF && head[1] == 0xFE && head[2] == 0x00 && head[3] == 0x00)
        return { decodeUtf32(fileBytes.sliced(4), false), Utf32LE };
    if (size > 2 && head[0] == 0xFE && head[1] == 0xFF)
        return { decodeUtf16(fileBytes.sliced(2), true), Utf16BE };
    if (size > 2 && head[0] == 0xFF && head[1] == 0xFE)
        return { decodeUtf16(fileBytes.sliced(2), false), Utf16LE };
    if (size > 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return { decodeUtf8(fileBytes.sliced(3)), Utf8 };
    if (size > 5 && head[0] == '+' && head[1] == '/' && head[2] == 'v' && head[3] == '8' && head[4] == '-')
        return { decodeUtf7(fileBytes.sliced(5)), Utf7 };

    if (ifNoByteOrderMark == 1) {
        // A sample that says nothing is no reason to read the file as ANSI:
        // subtitles often run for pages of ASCII before the first accent or
        // music note.
        const Sample sample = testSample(fileBytes, kUtf8TestWindow);
        if (sample == Sample::Utf8 || (sample == Sample::Undecided && holdsUtf8Sequences(fileBytes)))
            return { decodeUtf8(fileBytes), Utf8NoBom };
    }
    return { decodeWithCodePage(fileBytes, codePage), Ansi };
}

QByteArray encodeText(QStringView text, int coding, int codePage, int *lost)
{
    if (lost)
        *lost = 0;
    if (text.isEmpty())
        return QByteArray();
    switch (coding) {
    case Ansi: {
        const std::shared_ptr<const CodePageConverter> converter = converterForCodePage(codePage);
        return converter ? converter->encode(text, lost) : QByteArray();
    }
    case Utf8NoBom:
        return encodeUtf8(text);
    case Utf8:
        return encodeUtf8(text, QByteArrayView("\xEF\xBB\xBF", 3));
    case Utf7:
        return encodeUtf7(text, QByteArrayView("+/v8-", 5));
    case Utf16LE:
        return encodeUtf16(text, false, QByteArrayView("\xFF\xFE", 2));
    case Utf16BE:
        return encodeUtf16(text, true, QByteArrayView("\xFE\xFF", 2));
    case Utf32LE:
        return encodeUtf32(text, false, QByteArrayView("\xFF\xFE\x00\x00", 4));
    case Utf32BE:
        return encodeUtf32(text, true, QByteArrayView("\x00\x00\xFE\xFF", 4));
    default:
        return QByteArray();
    }
}

} // namespace Dravik::Text
