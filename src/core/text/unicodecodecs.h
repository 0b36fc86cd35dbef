#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The Unicode codecs behind the text codings, without signatures: callers
// (decodeText, encodeText) handle the signature and pass only the content.
// Encoders take a prefix that is written first, so that a signature and the
// content end up in one buffer without a copy.
namespace Dravik::Text {

// UTF-8. Malformed input becomes U+FFFD, one per maximal ill-formed
// subsequence (the Unicode recommendation, which current converters follow).
// Overlong forms, surrogate code points and values beyond 10FFFF are
// malformed. A lone surrogate in the text is written as U+FFFD (EF BF BD).
QString decodeUtf8(QByteArrayView bytes);
QByteArray encodeUtf8(QStringView text, QByteArrayView prefix = {});

// UTF-16. An odd last byte cannot form a code unit; it becomes U+FFFD so the
// damage shows instead of vanishing. Lone surrogates pass through unchanged.
QString decodeUtf16(QByteArrayView bytes, bool bigEndian);
QByteArray encodeUtf16(QStringView text, bool bigEndian, QByteArrayView prefix = {});

// UTF-32 as the file codings define it: the code point is formed from the
// three low-order bytes of each unit, the fourth is not examined; a value up
// to FFFF gives one code unit, 10000..10FFFF a surrogate pair, larger ones
// are dropped; an incomplete last unit is ignored. Encoding joins a high and
// a following low surrogate into one code point and writes every other unit,
// a lone surrogate of either kind included, as its own value, so a text with
// lone surrogates reads back unchanged.
QString decodeUtf32(QByteArrayView bytes, bool bigEndian);
QByteArray encodeUtf32(QStringView text, bool bigEndian, QByteArrayView prefix = {});

// UTF-7 (RFC 2152). Printable ASCII except '+', '\' and '~', and TAB, CR and
// LF are written directly; everything else goes in base64 runs that always
// end with '-'. The runs carry UTF-16 code units as they are, so lone
// surrogates survive a round trip. Decoding accepts any ASCII directly; a
// byte above 7F, an empty run or a run with left-over bits becomes U+FFFD.
QString decodeUtf7(QByteArrayView bytes);
QByteArray encodeUtf7(QStringView text, QByteArrayView prefix = {});

} // namespace Dravik::Text
