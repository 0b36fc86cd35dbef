#include "textcodec.h"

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

} // namespace

bool looksLikeUtf8(QByteArrayView bytes, int limit)
{
    if (limit < 0)
        return false;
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
            return false;
        const int n = b >= 0xFC ? 5 : b >= 0xF8 ? 4 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        if (j + n >= window)
            break;
        for (int k = 1; k <= n; ++k) {
            if ((p[j + k] & 0xC0) != 0x80)
                return false;
        }
        ++sequences;
        j += n + 1;
    }
    return sequences > 0;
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

    if (ifNoByteOrderMark == 1 && looksLikeUtf8(fileBytes, kUtf8TestWindow))
        return { decodeUtf8(fileBytes), Utf8NoBom };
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
