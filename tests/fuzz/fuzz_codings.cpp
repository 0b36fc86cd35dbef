// Coding recognition and the decoders: any bytes decode without a crash into
// a known coding, and text written in a Unicode coding reads back unchanged.
#include "fuzzinput.h"
#include "text/codepages.h"
#include "text/coding.h"
#include "text/textcodec.h"

using namespace Dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the options, the rest is the file.
    const int choice = data[0];
    const QByteArray bytes = Fuzz::bytesOf(data + 1, size - 1);
    static const QList<int> pages = Text::fileCodepageMenu();
    const int codePage = pages.isEmpty() ? 1252 : pages.at((choice >> 1) % pages.size());

    Text::looksLikeUtf8(bytes, choice * 16);
    const Text::DecodedText decoded = Text::decodeText(bytes, choice & 1, Text::resolveCodePage(codePage));
    Fuzz::require(Text::isCoding(decoded.coding), "the coding found is a coding");
    Fuzz::require(!bytes.isEmpty() || decoded.text.isEmpty(), "no bytes, no text");

    // Unicode codings keep every character, so the round trip is exact. Lone
    // surrogates are not characters and are left out of the comparison.
    const QString text = QString(decoded.text).remove(QChar(0xFFFD));
    bool wellFormed = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            wellFormed = false;
    }
    if (!text.isEmpty() && wellFormed) {
        for (const int coding : { int(Text::Utf8), int(Text::Utf16LE), int(Text::Utf16BE), int(Text::Utf32LE),
                 int(Text::Utf32BE), int(Text::Utf7) }) {
            // FF FE 00 00 is the UTF-32 LE signature, tested first: UTF-16 LE
            // text that starts with U+0000 cannot be told from it.
            if (coding == Text::Utf16LE && text.front() == QChar(0))
                continue;
            const QByteArray written = Text::encodeText(text, coding, codePage);
            const Text::DecodedText back = Text::decodeText(written, 1, Text::resolveCodePage(codePage));
            Fuzz::require(back.coding == coding, "the signature is recognised");
            Fuzz::require(back.text == text, "a Unicode coding keeps the text");
        }
    }
    Text::encodeText(decoded.text, Text::Ansi, codePage);
    Text::parseCoding(QString::fromLatin1(bytes.left(64)));
    return 0;
}
