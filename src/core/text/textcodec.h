#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Dravik::Text {

// The UTF-8 test for content without signature: walks the first `limit`
// bytes and holds when at least one complete multi-byte sequence was seen
// and no continuation byte stood where a character should start. A sequence
// cut by the window's end stops the walk. Pure ASCII does not count as UTF-8.
bool looksLikeUtf8(QByteArrayView bytes, int limit);

// True when the bytes are valid UTF-8 throughout (no overlong forms, no
// surrogates, nothing beyond 10FFFF, no sequence cut at the end) and hold at
// least one multi-byte sequence. Runs at memory speed over ASCII stretches.
bool holdsUtf8Sequences(QByteArrayView bytes);

// What the walk of holdsUtf8Sequences saw. Bytes cut right after an ASCII
// byte walk piece by piece as in one go: the whole is Invalid when a piece
// is, otherwise Sequences when any piece holds one.
enum class Utf8Walk { Invalid, AsciiOnly, Sequences };
Utf8Walk walkUtf8(QByteArrayView bytes);

struct DecodedText
{
    QString text;
    int coding = 0;
};

// The coding of a file as decodeText finds it, from the file's first bytes
// (at least the first 2048, or all of a shorter file) and its size, and the
// length of the signature that precedes the content.
struct FoundCoding
{
    int coding = 0;
    int signatureLength = 0;
    // The head said nothing about UTF-8 (ifNoByteOrderMark 1, no signature,
    // ASCII only) and the file goes on: the whole content decides, UTF-8
    // without signature when walkUtf8 finds Sequences, coding stays ANSI otherwise.
    bool wholeFileDecides = false;
};
FoundCoding findCoding(QByteArrayView head, qint64 fileSize, int ifNoByteOrderMark);

// Decodes content (the bytes after the signature) in a known coding. Content
// cut right after a line feed decodes piece by piece to the same text as in
// one go, in every coding.
QString decodeContent(QByteArrayView content, int coding, int codePage);

// Turns a whole file's bytes into text. The signature tests run in a fixed
// order (UTF-32 BE, UTF-32 LE, UTF-16 BE, UTF-16 LE, UTF-8, UTF-7 "+/v8-"),
// each needing at least one byte after the signature; a file of exactly one
// signature is an empty text in that coding. Without signature,
// ifNoByteOrderMark 1 tries the UTF-8 test on the first 2048 bytes (coding 1
// when it holds); when those bytes decide nothing (ASCII only, perhaps with
// a sequence cut by the window's end) the whole content is checked instead,
// so a UTF-8 file whose first non-ASCII character comes late is still
// UTF-8. Otherwise, like any other value, it reads the content in codePage
// (coding 0); pure ASCII stays coding 0. codePage must already be resolved; one without a
// converter falls back to the locale's code page. An empty input gives an
// empty text with coding 0.
DecodedText decodeText(QByteArrayView fileBytes, int ifNoByteOrderMark, int codePage);

// The bytes of a file holding text in a coding: the coding's signature, then
// the content (codePage is used for coding 0). An empty text gives no bytes;
// an id that is not a coding gives no bytes either. A character the code page
// of coding 0 cannot hold is written as "?" and counted in lost (when given);
// the Unicode codings hold every character.
// Without withSignature only the content is written: the later pieces of a
// text written in pieces, whose first piece carried the signature.
QByteArray encodeText(
    QStringView text, int coding, int codePage, int *lost = nullptr, bool withSignature = true);

// The signature a coding writes first ("" for ANSI and UTF-8 without signature).
QByteArrayView signatureOf(int coding);

} // namespace Dravik::Text
