/*
 * Converts between QString's UTF-16 and the byte forms of UTF-8, UTF-16, UTF-32 and UTF-7, in both
 * directions. Each function sizes its output once for the worst case, writes through raw pointers
 * and then truncates to what it wrote, so no buffer grows midway. Where SSE2 is available, a
 * vector loop takes the common case (ASCII, basic-plane or directly written units) a block at a
 * time and leaves the first block it cannot take to a scalar loop that handles every case. The
 * UTF-7 encoder and decoder share one compile-time table of base64 values and directly written
 * characters.
 */
#include "unicodecodecs.h"

#include "asciiscan.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace Dravik::Text {

namespace {

// Written in place of every malformed or incomplete input sequence.
constexpr char16_t kReplacement = 0xFFFD;

inline bool isContinuation(uint8_t b)
{
    // Continuation bytes are 80..BF, whose top two bits are 10.
    return (b & 0xC0) == 0x80;
}

inline char16_t *utf16Data(QString &s)
{
    return reinterpret_cast<char16_t *>(s.data());
}

inline uint8_t *byteData(QByteArray &b)
{
    return reinterpret_cast<uint8_t *>(b.data());
}

// Decodes one non-ASCII UTF-8 sequence at p[0] (p < end), writes its code
// units at d and returns how many bytes it consumed; *written receives the
// number of units.
inline size_t decodeUtf8Sequence(const uint8_t *p, const uint8_t *end, char16_t *d, int *written)
{
    const uint8_t b0 = p[0];
    const size_t left = size_t(end - p);
    *written = 1;
    // Two-byte leads are C2..DF; C0 and C1 could only start overlong forms, so they fall to the
    // final replacement.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left >= 2 && isContinuation(p[1])) {
            // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            d[0] = char16_t(((b0 & 0x1F) << 6) | (p[1] & 0x3F));
            return 2;
        }
        // Only the lead is consumed, so the byte after it is decoded on its own.
        d[0] = kReplacement;
        return 1;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // The second byte's range excludes overlong forms (E0) and surrogates (ED).
        const uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const uint8_t hi = b0 == 0xED ? 0x9F : 0xBF;
        // A second byte out of range ends the sequence at the lead. E0 80 gives one U+FFFD for E0
        // and then, for the stray 80, another.
        if (left < 2 || p[1] < lo || p[1] > hi) {
            d[0] = kReplacement;
            return 1;
        }
        // A valid second byte without a third is one maximal ill-formed subsequence, so both bytes
        // become a single U+FFFD.
        if (left < 3 || !isContinuation(p[2])) {
            d[0] = kReplacement;
            return 2;
        }
        // Example: E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        d[0] = char16_t(((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // F0 needs a second byte of 90..BF, which excludes overlong forms. F4 needs 80..8F, which
        // stops at 10FFFF. F5..FF fall to the final replacement.
        const uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80;
        const uint8_t hi = b0 == 0xF4 ? 0x8F : 0xBF;
        if (left < 2 || p[1] < lo || p[1] > hi) {
            d[0] = kReplacement;
            return 1;
        }
        if (left < 3 || !isContinuation(p[2])) {
            d[0] = kReplacement;
            return 2;
        }
        if (left < 4 || !isContinuation(p[3])) {
            d[0] = kReplacement;
            return 3;
        }
        const uint32_t cp = (uint32_t(b0 & 0x07) << 18) | (uint32_t(p[1] & 0x3F) << 12)
            | (uint32_t(p[2] & 0x3F) << 6) | uint32_t(p[3] & 0x3F);
        // Example: F0 9F 98 80 gives cp 0x1F600. The high surrogate is 0xD800 + (0xF600 >> 10) =
        // D83D and the low one is 0xDC00 + 0x200 = DE00.
        d[0] = char16_t(0xD800 + ((cp - 0x10000) >> 10));
        d[1] = char16_t(0xDC00 + (cp & 0x3FF));
        *written = 2;
        return 4;
    }
    // Reached by a continuation byte without a lead, by C0, by C1 and by F5..FF.
    d[0] = kReplacement;
    return 1;
}

} // namespace

QString decodeUtf8(QByteArrayView bytes)
{
    const size_t n = size_t(bytes.size());
    // Empty input returns a null QString before any buffer is made.
    if (n == 0)
        return QString();
    // Never more code units than bytes: one byte gives at most one unit, four give two.
    QString out(qsizetype(n), Qt::Uninitialized);
    char16_t *const d0 = utf16Data(out);
    char16_t *d = d0;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes.data());
    const uint8_t *const end = p + n;
    // Alternates between an ASCII run and a non-ASCII run until the input ends.
    while (p < end) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        // Only full 16-byte blocks go through the vector path; a shorter tail goes to the scalar
        // loops.
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // Widening all 16 is safe even when only some are ASCII: the
            // output never runs ahead of the input, so there is room, and
            // the extra units are overwritten.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8), _mm_unpackhi_epi8(v, zero));
            // movemask gathers each byte's top bit, so a zero mask means all 16 bytes are ASCII.
            const int mask = _mm_movemask_epi8(v);
            if (mask == 0) {
                p += 16;
                d += 16;
                continue;
            }
            // The lowest set bit marks the first non-ASCII byte. A mask of 0x0020 keeps 5 widened
            // units, and the scalar decoder overwrites the units after them.
            const int ascii = __builtin_ctz(unsigned(mask));
            p += ascii;
            d += ascii;
            break;
        }
#endif
        // Scalar path for ASCII, also used for tails shorter than 16 bytes.
        while (p < end && *p < 0x80)
            *d++ = *p++;
        // A run of non-ASCII characters (a Cyrillic or CJK word) stays here.
        while (p < end && *p >= 0x80) {
            int written = 0;
            p += decodeUtf8Sequence(p, end, d, &written);
            d += written;
        }
    }
    out.truncate(qsizetype(d - d0));
    return out;
}

QByteArray encodeUtf8(QStringView text, QByteArrayView prefix)
{
    const size_t n = size_t(text.size());
    const size_t pre = size_t(prefix.size());
    // Three bytes per unit is the worst case: a unit below 800 takes two bytes, a surrogate pair
    // takes four for two units, and any other unit takes three.
    QByteArray out(qsizetype(pre + 3 * n), Qt::Uninitialized);
    uint8_t *const o0 = byteData(out);
    if (pre)
        std::memcpy(o0, prefix.data(), pre);
    uint8_t *o = o0 + pre;
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *const end = s + n;
    while (s < end) {
        // The leading ASCII units are narrowed to bytes in one step; the inner loop then encodes
        // units from 80 up to the next ASCII unit.
        const size_t ascii = Ascii::asciiPrefix16(s, size_t(end - s));
        Ascii::narrow(s, o, ascii);
        s += ascii;
        o += ascii;
        while (s < end && *s >= 0x80) {
            const char16_t c = *s++;
            // Example: 0xE9 becomes C3 A9.
            if (c < 0x800) {
                *o++ = uint8_t(0xC0 | (c >> 6));
                *o++ = uint8_t(0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                // Only a high surrogate directly followed by a low one forms a pair; a lone
                // surrogate of either kind becomes EF BF BD.
                if (c <= 0xDBFF && s < end && *s >= 0xDC00 && *s <= 0xDFFF) {
                    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
                    // as F0 9F 98 80.
                    const uint32_t cp = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(*s++) - 0xDC00);
                    *o++ = uint8_t(0xF0 | (cp >> 18));
                    *o++ = uint8_t(0x80 | ((cp >> 12) & 0x3F));
                    *o++ = uint8_t(0x80 | ((cp >> 6) & 0x3F));
                    *o++ = uint8_t(0x80 | (cp & 0x3F));
                } else {
                    *o++ = 0xEF;
                    *o++ = 0xBF;
                    *o++ = 0xBD;
                }
            } else {
                *o++ = uint8_t(0xE0 | (c >> 12));
                *o++ = uint8_t(0x80 | ((c >> 6) & 0x3F));
                *o++ = uint8_t(0x80 | (c & 0x3F));
            }
        }
    }
    out.truncate(qsizetype(o - o0));
    return out;
}

namespace {

// Swaps the bytes of n 16-bit units from src into dst (which may be src).
void swapUnits(const uint8_t *src, char16_t *dst, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Shifting each 16-bit lane left and right by 8 and ORing the results exchanges the two bytes
    // of eight units at once.
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 2 * i));
        const __m128i swapped = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), swapped);
    }
#endif
    // The scalar tail reads each byte pair with the high byte first.
    for (; i < n; ++i)
        dst[i] = char16_t((src[2 * i] << 8) | src[2 * i + 1]);
}

constexpr bool kHostLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

} // namespace

QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    // Example: 5 bytes give two units plus an odd byte, so three units result, the last one
    // U+FFFD.
    const size_t units = size_t(bytes.size()) / 2;
    const bool odd = bytes.size() % 2 != 0;
    // Only truly empty input returns a null string; a single byte gives one U+FFFD.
    if (units == 0 && !odd)
        return QString();
    QString out(qsizetype(units + (odd ? 1 : 0)), Qt::Uninitialized);
    char16_t *d = utf16Data(out);
    const uint8_t *src = reinterpret_cast<const uint8_t *>(bytes.data());
    // Swapping happens when the requested order differs from the host's; otherwise the bytes
    // already match QString's layout and are copied.
    if (bigEndian != !kHostLittleEndian)
        swapUnits(src, d, units);
    else
        std::memcpy(d, src, units * 2);
    if (odd)
        d[units] = kReplacement;
    return out;
}

QByteArray encodeUtf16(QStringView text, bool bigEndian, QByteArrayView prefix)
{
    const size_t n = size_t(text.size());
    const size_t pre = size_t(prefix.size());
    // Exactly two bytes per unit, so this output needs no truncation.
    QByteArray out(qsizetype(pre + 2 * n), Qt::Uninitialized);
    uint8_t *o = byteData(out);
    if (pre)
        std::memcpy(o, prefix.data(), pre);
    if (bigEndian != !kHostLittleEndian) {
        // Swapping is symmetric: the text's units read as bytes, swapped into the output.
        swapUnits(reinterpret_cast<const uint8_t *>(text.utf16()), reinterpret_cast<char16_t *>(o + pre), n);
    } else if (n) {
        std::memcpy(o + pre, text.utf16(), 2 * n);
    }
    return out;
}

QString decodeUtf32(QByteArrayView bytes, bool bigEndian)
{
    // Trailing bytes that do not make a full unit are cut off by the division, so fewer than four
    // bytes give an empty string.
    const size_t units = size_t(bytes.size()) / 4;
    if (units == 0)
        return QString();
    // Two units per input unit covers input where every code point needs a surrogate pair.
    QString out(qsizetype(2 * units), Qt::Uninitialized);
    char16_t *const d0 = utf16Data(out);
    char16_t *d = d0;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes.data());
    size_t i = 0;
#if defined(__SSE2__)
    // The vector path runs only on little-endian hosts, where the byte positions inside a loaded
    // lane are known.
    if (kHostLittleEndian) {
        // Eight units at a time while all of them are in the basic plane.
        const __m128i planeByte = _mm_set1_epi32(bigEndian ? 0x0000FF00 : 0x00FF0000);
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= units; i += 8) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 4 * i));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 4 * i + 16));
            // ORing both loads tests all eight units at once. A single nonzero plane byte sends
            // this block, and all later units, to the scalar loop.
            const __m128i plane = _mm_and_si128(_mm_or_si128(a, b), planeByte);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(plane, zero)) != 0xFFFF)
                break;
            if (bigEndian) {
                // Bytes 3 and 2 of each unit are the low and high byte of the code unit.
                const __m128i byteMask = _mm_set1_epi32(0xFF00);
                // Example: the file bytes 00 00 20 AC load as 0xAC200000. Shifting right by 24
                // gives AC, and shifting right by 8 then masking gives 2000, together 0x20AC.
                a = _mm_or_si128(_mm_srli_epi32(a, 24), _mm_and_si128(_mm_srli_epi32(a, 8), byteMask));
                b = _mm_or_si128(_mm_srli_epi32(b, 24), _mm_and_si128(_mm_srli_epi32(b, 8), byteMask));
            }
            // Sign-extending the low half makes the signed pack exact for 0..FFFF.
            a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
            b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
            // Example: FFFD becomes FFFD0000 and then FFFFFFFD (-3), which packs back to FFFD;
            // without the sign extension it would saturate at 7FFF. For little-endian input this
            // also drops the fourth byte.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_packs_epi32(a, b));
            d += 8;
        }
    }
#endif
    for (; i < units; ++i) {
        const uint8_t *u = p + 4 * i;
        // Only the three low-order bytes of each unit are read.
        const uint32_t cp = bigEndian ? (uint32_t(u[3]) | (uint32_t(u[2]) << 8) | (uint32_t(u[1]) << 16))
                                      : (uint32_t(u[0]) | (uint32_t(u[1]) << 8) | (uint32_t(u[2]) << 16));
        if (cp <= 0xFFFF) {
            *d++ = char16_t(cp);
        } else if (cp <= 0x10FFFF) {
            *d++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + (cp & 0x3FF));
        }
    }
    out.truncate(qsizetype(d - d0));
    return out;
}

QByteArray encodeUtf32(QStringView text, bool bigEndian, QByteArrayView prefix)
{
    const size_t n = size_t(text.size());
    const size_t pre = size_t(prefix.size());
    // Four bytes per unit is enough, because a surrogate pair takes two units and yields a single
    // four-byte value.
    QByteArray out(qsizetype(pre + 4 * n), Qt::Uninitialized);
    uint8_t *const o0 = byteData(out);
    if (pre)
        std::memcpy(o0, prefix.data(), pre);
    uint8_t *o = o0 + pre;
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
    size_t i = 0;
#if defined(__SSE2__)
    if (kHostLittleEndian) {
        // (unit & F800) == D800 detects any surrogate, high or low. A block containing one leaves
        // the vector loop for good, so the scalar loop always does the pairing.
        const __m128i surrogateMask = _mm_set1_epi16(short(0xF800));
        const __m128i surrogate = _mm_set1_epi16(short(0xD800));
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, surrogateMask), surrogate)))
                break;
            // Zero-extending each unit to 32 bits gives the little-endian bytes ll hh 00 00
            // directly.
            __m128i lo = _mm_unpacklo_epi16(v, zero);
            __m128i hi = _mm_unpackhi_epi16(v, zero);
            if (bigEndian) {
                // 0000hhll becomes the bytes 00 00 hh ll.
                lo = _mm_or_si128(_mm_slli_epi32(lo, 24), _mm_slli_epi32(_mm_srli_epi32(lo, 8), 16));
                hi = _mm_or_si128(_mm_slli_epi32(hi, 24), _mm_slli_epi32(_mm_srli_epi32(hi, 8), 16));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 16), hi);
            o += 32;
        }
    }
#endif
    uint8_t *written = o;
    for (; i < n; ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units
            // are consumed.
            cp = 0x10000 + ((cp & 0x3FF) << 10) + (uint32_t(s[i + 1]) & 0x3FF);
            ++i;
        }
        if (bigEndian) {
            written[0] = uint8_t(cp >> 24);
            written[1] = uint8_t(cp >> 16);
            written[2] = uint8_t(cp >> 8);
            written[3] = uint8_t(cp);
        } else {
            written[0] = uint8_t(cp);
            written[1] = uint8_t(cp >> 8);
            written[2] = uint8_t(cp >> 16);
            written[3] = uint8_t(cp >> 24);
        }
        written += 4;
    }
    out.truncate(qsizetype(written - o0));
    return out;
}

namespace {

// The base64 alphabet; a character's index is its 6-bit value.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time. base64Value maps a byte to its 6-bit value or -1, and direct marks the
// ASCII characters the encoder writes without encoding.
struct Utf7Tables
{
    int8_t base64Value[256];
    bool direct[128];
    constexpr Utf7Tables()
        : base64Value {}
        , direct {}
    {
        for (int i = 0; i < 256; ++i)
            base64Value[i] = -1;
        for (int i = 0; i < 64; ++i)
            base64Value[uint8_t(kBase64[i])] = int8_t(i);
        for (int c = 0x20; c < 0x7F; ++c)
            direct[c] = c != '+' && c != '\\' && c != '~';
        direct['\t'] = direct['\n'] = direct['\r'] = true;
    }
};

constexpr Utf7Tables kUtf7;

} // namespace

QString decodeUtf7(QByteArrayView bytes)
{
    const size_t n = size_t(bytes.size());
    if (n == 0)
        return QString();
    // Direct bytes give one unit each; a base64 run gives fewer units than bytes.
    QString out(qsizetype(n), Qt::Uninitialized);
    char16_t *const d0 = utf16Data(out);
    char16_t *d = d0;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes.data());
    const uint8_t *const end = p + n;
    while (p < end) {
#if defined(__SSE2__)
        // The mask has a bit for each byte that is '+' or above 7F: cmpeq sets every bit of a '+'
        // byte, and a byte above 7F already has its top bit set. Everything before the first such
        // byte is copied one unit per byte.
        const __m128i plus = _mm_set1_epi8('+');
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const int mask = _mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, plus)));
            if (mask) {
                const int plain = __builtin_ctz(unsigned(mask));
                Ascii::widen(p, d, size_t(plain));
                p += plain;
                d += plain;
                break;
            }
            Ascii::widen(p, d, 16);
            p += 16;
            d += 16;
        }
#endif
        if (p == end)
            break;
        const uint8_t b = *p++;
        if (b >= 0x80) {
            *d++ = kReplacement;
            continue;
        }
        if (b != '+') {
            *d++ = b;
            continue;
        }
        // "+-" stands for a literal '+'.
        if (p < end && *p == '-') {
            *d++ = u'+';
            ++p;
            continue;
        }
        uint32_t bits = 0;
        int bitCount = 0;
        bool any = false;
        // The run ends at the first byte that is not base64, whether or not it is '-'. bits holds
        // under 16 bits between characters, so the shift cannot overflow.
        while (p < end && kUtf7.base64Value[*p] >= 0) {
            bits = (bits << 6) | uint32_t(kUtf7.base64Value[*p++]);
            bitCount += 6;
            any = true;
            // Example: "+AGE-" shifts in 0, 6 and 4. At 18 bits, 0x184 >> 2 = 0x61 gives 'a', and
            // the 2 left-over zero bits pass the check below.
            if (bitCount >= 16) {
                bitCount -= 16;
                *d++ = char16_t(bits >> bitCount);
                bits &= (1u << bitCount) - 1;
            }
        }
        // Padding bits must be zero and fewer than six; anything else is a cut-off unit.
        if (!any || bitCount >= 6 || bits != 0)
            *d++ = kReplacement;
        // A closing '-' is consumed; any other ending byte is decoded next as direct text.
        if (p < end && *p == '-')
            ++p;
    }
    out.truncate(qsizetype(d - d0));
    return out;
}

QByteArray encodeUtf7(QStringView text, QByteArrayView prefix)
{
    const size_t n = size_t(text.size());
    const size_t pre = size_t(prefix.size());
    // Worst case: "+-" for every '+', or about 8/3 bytes a unit plus the run's '+' and '-'.
    QByteArray out(qsizetype(pre + 3 * n + 2), Qt::Uninitialized);
    uint8_t *const o0 = byteData(out);
    if (pre)
        std::memcpy(o0, prefix.data(), pre);
    uint8_t *o = o0 + pre;
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *const end = s + n;
    bool inBase64 = false;
    uint32_t bits = 0;
    int bitCount = 0;
    // Flushes up to 5 left-over bits, padded with zeros, as one base64 character, then always
    // writes '-'.
    auto closeRun = [&] {
        if (bitCount > 0)
            *o++ = uint8_t(kBase64[(bits << (6 - bitCount)) & 0x3F]);
        *o++ = '-';
        inBase64 = false;
        bits = 0;
        bitCount = 0;
    };
    while (s < end) {
#if defined(__SSE2__)
        // Runs only outside a base64 run: eight units at a time are written as bytes while all of
        // them are direct.
        if (!inBase64) {
            const __m128i hi7E = _mm_set1_epi16(0x7E);
            const __m128i lo20 = _mm_set1_epi16(0x20);
            const __m128i zero = _mm_setzero_si128();
            while (end - s >= 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
                // Saturating subtraction gives zero exactly when v <= 7E and when v >= 20, so
                // "printable" means 20..7E, with 7F excluded.
                const __m128i printable = _mm_and_si128(_mm_cmpeq_epi16(_mm_subs_epu16(v, hi7E), zero),
                    _mm_cmpeq_epi16(_mm_subs_epu16(lo20, v), zero));
                const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('+')),
                                                         _mm_cmpeq_epi16(v, _mm_set1_epi16('\\'))),
                    _mm_cmpeq_epi16(v, _mm_set1_epi16('~')));
                const __m128i control = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\t')),
                                                         _mm_cmpeq_epi16(v, _mm_set1_epi16('\n'))),
                    _mm_cmpeq_epi16(v, _mm_set1_epi16('\r')));
                const __m128i direct = _mm_or_si128(_mm_andnot_si128(special, printable), control);
                if (_mm_movemask_epi8(direct) != 0xFFFF)
                    break;
                // packus narrows the eight units to bytes, and only the low eight bytes are
                // stored.
                _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(v, v));
                s += 8;
                o += 8;
            }
            if (s == end)
                break;
        }
#endif
        const char16_t c = *s++;
        // A direct character closes an open run first.
        if (c < 0x80 && kUtf7.direct[c]) {
            if (inBase64)
                closeRun();
            *o++ = uint8_t(c);
            continue;
        }
        // Outside a run '+' becomes "+-"; inside a run it is encoded in base64 like any other
        // unit.
        if (c == u'+' && !inBase64) {
            *o++ = '+';
            *o++ = '-';
            continue;
        }
        if (!inBase64) {
            *o++ = '+';
            inBase64 = true;
        }
        // Example: 0xE9 opens a run with '+' and emits 'A' (bits 15..10) and 'O' (bits 9..4).
        // closeRun then writes 'k' for 9 << 2 and '-', giving "+AOk-".
        bits = (bits << 16) | c;
        bitCount += 16;
        while (bitCount >= 6) {
            bitCount -= 6;
            *o++ = uint8_t(kBase64[(bits >> bitCount) & 0x3F]);
        }
        // Keeping only the left-over bits (fewer than 6) leaves room for the next 16.
        bits &= (1u << bitCount) - 1;
    }
    if (inBase64)
        closeRun();
    out.truncate(qsizetype(o - o0));
    return out;
}

} // namespace Dravik::Text
