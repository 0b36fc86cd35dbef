#include "codepageconverter.h"

#include "asciiscan.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <optional>

namespace Dravik::Text {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// Marks a character that a single-byte code page writes as no byte at all.
constexpr uint16_t kWriteNothing = 0x100;
// A character the code page cannot hold: written as '?' and counted.
constexpr uint16_t kUnmappable = 0x101;

// Mac Arabic, bytes 80..FF, as Apple maps them. Apple gives some bytes the
// ASCII punctuation with right-to-left direction; Unicode has no separate
// characters for those, so they read as plain ASCII and ASCII writes back as
// the lower byte.
constexpr char16_t kMacArabicUpper[128] = {
    0x00C4,
    0x00A0,
    0x00C7,
    0x00C9,
    0x00D1,
    0x00D6,
    0x00DC,
    0x00E1,
    0x00E0,
    0x00E2,
    0x00E4,
    0x06BA,
    0x00AB,
    0x00E7,
    0x00E9,
    0x00E8,
    0x00EA,
    0x00EB,
    0x00ED,
    0x2026,
    0x00EE,
    0x00EF,
    0x00F1,
    0x00F3,
    0x00BB,
    0x00F4,
    0x00F6,
    0x00F7,
    0x00FA,
    0x00F9,
    0x00FB,
    0x00FC,
    0x0020,
    0x0021,
    0x0022,
    0x0023,
    0x0024,
    0x066A,
    0x0026,
    0x0027,
    0x0028,
    0x0029,
    0x002A,
    0x002B,
    0x060C,
    0x002D,
    0x002E,
    0x002F,
    0x0660,
    0x0661,
    0x0662,
    0x0663,
    0x0664,
    0x0665,
    0x0666,
    0x0667,
    0x0668,
    0x0669,
    0x003A,
    0x061B,
    0x003C,
    0x003D,
    0x003E,
    0x061F,
    0x274A,
    0x0621,
    0x0622,
    0x0623,
    0x0624,
    0x0625,
    0x0626,
    0x0627,
    0x0628,
    0x0629,
    0x062A,
    0x062B,
    0x062C,
    0x062D,
    0x062E,
    0x062F,
    0x0630,
    0x0631,
    0x0632,
    0x0633,
    0x0634,
    0x0635,
    0x0636,
    0x0637,
    0x0638,
    0x0639,
    0x063A,
    0x005B,
    0x005C,
    0x005D,
    0x005E,
    0x005F,
    0x0640,
    0x0641,
    0x0642,
    0x0643,
    0x0644,
    0x0645,
    0x0646,
    0x0647,
    0x0648,
    0x0649,
    0x064A,
    0x064B,
    0x064C,
    0x064D,
    0x064E,
    0x064F,
    0x0650,
    0x0651,
    0x0652,
    0x067E,
    0x0679,
    0x0686,
    0x06D5,
    0x06A4,
    0x06AF,
    0x0688,
    0x0691,
    0x007B,
    0x007C,
    0x007D,
    0x0698,
    0x06D2,
};

// Mac Japanese is Shift_JIS (JIS X 0208 and half-width katakana) with Apple's
// own characters on the bytes that Shift_JIS leaves free. Backslash and the
// ellipsis already have their Shift_JIS bytes, which they keep when written.
struct MacJapaneseByte
{
    uint8_t byte;
    char16_t unit;
    bool writes;
};
constexpr MacJapaneseByte kMacJapaneseOverlay[] = {
    { 0x80, 0x005C, false },
    { 0xA0, 0x00A0, true },
    { 0xFD, 0x00A9, true },
    { 0xFE, 0x2122, true },
    { 0xFF, 0x2026, false },
};

bool isShiftJisLead(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

constexpr const char *kIconvUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

inline char16_t *utf16Data(QString &s)
{
    return reinterpret_cast<char16_t *>(s.data());
}

// ICU's from-Unicode callback of our encoders: '?' for a character the code
// page lacks (counted in the int the context points at), nothing for a
// default-ignorable one, as ICU's own substitution does.
void U_CALLCONV substituteAndCount(const void *context, UConverterFromUnicodeArgs *args, const UChar *,
    int32_t, UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    if (reason == UCNV_UNASSIGNED && u_hasBinaryProperty(codePoint, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return;
    ++*static_cast<int *>(const_cast<void *>(context));
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
}

} // namespace

std::shared_ptr<const CodePageConverter> CodePageConverter::create(const CodePageEntry &entry)
{
    std::shared_ptr<CodePageConverter> c(new CodePageConverter);
    c->m_codePage = entry.codePage;
    c->m_source = entry.source;
    c->m_name = entry.converter;

    switch (entry.source) {
    case ConverterSource::System:
        return nullptr;
    case ConverterSource::OwnTable:
        c->buildSingleByteTablesFromOwn(kMacArabicUpper);
        c->m_converterName = QStringLiteral("own table ") + QString::fromLatin1(entry.converter);
        return c;
    case ConverterSource::Iconv: {
        iconv_t cd = iconv_open(kIconvUtf16, entry.converter);
        if (cd == iconv_t(-1))
            return nullptr;
        iconv_close(cd);
        c->m_converterName = QStringLiteral("iconv ") + QString::fromLatin1(entry.converter);
        c->m_maxBytesPerUnit = 4;
        break;
    }
    case ConverterSource::Icu:
    case ConverterSource::OwnOverlayIcu: {
        UErrorCode err = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(entry.converter, &err);
        if (U_FAILURE(err) || !cnv)
            return nullptr;
        const QString canonical = QString::fromLatin1(ucnv_getName(cnv, &err));
        c->m_maxBytesPerUnit = std::max<int>(ucnv_getMaxCharSize(cnv), 1);
        const bool singleByte = ucnv_getMaxCharSize(cnv) == 1;
        ucnv_close(cnv);
        if (entry.source == ConverterSource::OwnOverlayIcu) {
            for (const MacJapaneseByte &own : kMacJapaneseOverlay)
                c->m_overlay.push_back({ own.byte, own.unit, own.writes });
            c->m_converterName = QStringLiteral("own Mac bytes over ICU ") + canonical;
            break;
        }
        c->m_converterName = QStringLiteral("ICU ") + canonical;
        if (singleByte) {
            if (!c->buildSingleByteTablesFromIcu(entry.converter))
                return nullptr;
            return c;
        }
        break;
    }
    }

    // Multi-byte: ASCII may pass straight through only if the converter reads
    // printable ASCII, TAB, CR and LF as themselves (Johab, for one, reads 5C
    // as the won sign). ICU's IBM tables swap the control codes 1A, 1C and 7F,
    // which Windows and glibc keep; the direct path keeps them as well.
    QByteArray ascii;
    for (int i = 0x20; i < 0x7F; ++i)
        ascii.append(char(i));
    ascii.append("\t\r\n");
    c->m_asciiIdentity = false;
    void *cnv = c->openConverter();
    if (!cnv)
        return nullptr;
    char16_t decoded[256];
    const size_t count = c->decodeStretch(
        cnv, reinterpret_cast<const uint8_t *>(ascii.constData()), size_t(ascii.size()), decoded, 256);
    c->closeConverter(cnv);
    bool identity = count == size_t(ascii.size());
    for (size_t i = 0; identity && i < count; ++i)
        identity = decoded[i] == char16_t(uint8_t(ascii[qsizetype(i)]));
    c->m_asciiIdentity = identity;
    return c;
}

namespace {

// What a converter that stops at unmappable input writes for one code unit:
// the byte, kWriteNothing for a default-ignorable character without a
// mapping (as ICU's own substitution leaves those out), kUnmappable
// otherwise; nullopt when the unit takes more than one byte.
std::optional<uint16_t> singleByteFor(UConverter *cnv, char16_t unit)
{
    char out[8];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetFromUnicode(cnv);
    const UChar u = UChar(unit);
    const int32_t len = ucnv_fromUChars(cnv, out, 8, &u, 1, &err);
    if (U_SUCCESS(err) && len == 1)
        return uint8_t(out[0]);
    if (U_SUCCESS(err) && len > 1)
        return std::nullopt;
    return u_hasBinaryProperty(UChar32(unit), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ? kWriteNothing
                                                                                  : kUnmappable;
}

UConverter *openStoppingConverter(const char *name)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &err);
    if (U_FAILURE(err))
        return nullptr;
    // A real mapping is told from ICU's substitution byte only when the
    // converter stops at unmappable input.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    return cnv;
}

} // namespace

bool CodePageConverter::buildSingleByteTablesFromIcu(const char *name)
{
    UConverter *cnv = openStoppingConverter(name);
    if (!cnv)
        return false;

    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        UChar out[4];
        UErrorCode err = U_ZERO_ERROR;
        ucnv_resetToUnicode(cnv);
        const int32_t len = ucnv_toUChars(cnv, out, 4, &byte, 1, &err);
        m_toUnicode[size_t(b)] = (U_SUCCESS(err) && len >= 1) ? char16_t(out[0]) : kReplacement;
    }
    for (char16_t u = 0; u < 0x80; ++u) {
        const std::optional<uint16_t> byte = singleByteFor(cnv, u);
        if (!byte) {
            ucnv_close(cnv);
            return false;
        }
        m_fromAscii[u] = *byte;
    }
    ucnv_close(cnv);

    m_singleByte = true;
    forceAsciiControls();
    return true;
}

void CodePageConverter::fillEncodeTableFromIcu() const
{
    // Every code unit outside ASCII and the surrogates, one at a time. A
    // converter that opened at creation opens again; should it not, the
    // characters outside ASCII are written as unmappable.
    m_fromUnicode.assign(0x10000, kUnmappable);
    if (UConverter *cnv = openStoppingConverter(m_name.constData())) {
        for (uint32_t u = 0x80; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            m_fromUnicode[u] = singleByteFor(cnv, char16_t(u)).value_or(kUnmappable);
        }
        ucnv_close(cnv);
    }
    std::copy(m_fromAscii.begin(), m_fromAscii.end(), m_fromUnicode.begin());
}

const uint16_t *CodePageConverter::encodeTable() const
{
    std::call_once(m_fromUnicodeFilled, [this] {
        if (m_fromUnicode.empty())
            fillEncodeTableFromIcu();
    });
    return m_fromUnicode.data();
}

void CodePageConverter::buildSingleByteTablesFromOwn(const char16_t *upperHalf)
{
    for (int b = 0; b < 128; ++b)
        m_toUnicode[size_t(b)] = char16_t(b);
    for (int b = 128; b < 256; ++b)
        m_toUnicode[size_t(b)] = upperHalf[b - 128];
    m_fromUnicode.assign(0x10000, kUnmappable);
    for (int b = 255; b >= 0; --b)
        m_fromUnicode[m_toUnicode[size_t(b)]] = uint8_t(b);
    std::copy(m_fromUnicode.begin(), m_fromUnicode.begin() + 0x80, m_fromAscii.begin());
    m_singleByte = true;
}

// ICU's IBM tables for the DOS code pages swap the control codes 1A, 1C and
// 7F; Windows and glibc keep them as they are, so a text's control codes
// survive whichever program wrote the file.
void CodePageConverter::forceAsciiControls()
{
    for (int b = 0; b < 0x80; ++b) {
        if (b >= 0x20 && b < 0x7F)
            continue;
        m_toUnicode[size_t(b)] = char16_t(b);
        m_fromAscii[size_t(b)] = uint8_t(b);
    }
    m_asciiIdentity = true;
    for (int b = 0; b < 0x80; ++b) {
        if (m_toUnicode[size_t(b)] != char16_t(b) || m_fromAscii[size_t(b)] != uint8_t(b))
            m_asciiIdentity = false;
    }
}

QString CodePageConverter::decode(QByteArrayView bytes) const
{
    if (bytes.isEmpty())
        return QString();
    return m_singleByte ? decodeSingleByte(bytes) : decodeMultiByte(bytes);
}

QByteArray CodePageConverter::encode(QStringView text, int *lost) const
{
    int count = 0;
    QByteArray bytes;
    if (!text.isEmpty())
        bytes = m_singleByte ? encodeSingleByte(text, &count) : encodeMultiByte(text, &count);
    if (lost)
        *lost = count;
    return bytes;
}

QString CodePageConverter::decodeSingleByte(QByteArrayView bytes) const
{
    const size_t n = size_t(bytes.size());
    QString out(qsizetype(n), Qt::Uninitialized);
    char16_t *d = utf16Data(out);
    const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes.data());
    const char16_t *table = m_toUnicode.data();
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: widened when all are ASCII, else looked up one
    // by one, which keeps text with scattered accents off a branch per byte.
    if (m_asciiIdentity) {
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            if (_mm_movemask_epi8(v) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i + 8), _mm_unpackhi_epi8(v, zero));
                continue;
            }
            for (size_t k = i; k < i + 16; ++k)
                d[k] = table[p[k]];
        }
    }
#endif
    for (; i < n; ++i)
        d[i] = table[p[i]];
    return out;
}

QByteArray CodePageConverter::encodeSingleByte(QStringView text, int *lost) const
{
    const size_t n = size_t(text.size());
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    uint8_t *o = reinterpret_cast<uint8_t *>(out.data());
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
    const uint16_t *table = encodeTable();
    size_t i = 0;
    size_t w = 0;
    while (i < n) {
        if (m_asciiIdentity) {
            const size_t ascii = Ascii::asciiPrefix16(s + i, n - i);
            Ascii::narrow(s + i, o + w, ascii);
            i += ascii;
            w += ascii;
        }
        while (i < n && (s[i] >= 0x80 || !m_asciiIdentity)) {
            const char16_t c = s[i++];
            // A surrogate pair is one character and becomes one substitution byte.
            if (c >= 0xD800 && c <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
                ++i;
            const uint16_t byte = table[c];
            if (byte == kUnmappable) {
                o[w++] = '?';
                ++*lost;
            } else if (byte != kWriteNothing) {
                o[w++] = uint8_t(byte);
            }
        }
    }
    out.truncate(qsizetype(w));
    return out;
}

void *CodePageConverter::openConverter() const
{
    if (m_source == ConverterSource::Iconv) {
        iconv_t cd = iconv_open(kIconvUtf16, m_name.constData());
        if (cd == iconv_t(-1))
            return nullptr;
        // One descriptor per direction: the low bit tells them apart in closeConverter.
        iconv_t back = iconv_open(m_name.constData(), kIconvUtf16);
        if (back == iconv_t(-1)) {
            iconv_close(cd);
            return nullptr;
        }
        return new std::pair<iconv_t, iconv_t>(cd, back);
    }
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(m_name.constData(), &err);
    return U_SUCCESS(err) ? cnv : nullptr;
}

void CodePageConverter::closeConverter(void *converter) const
{
    if (!converter)
        return;
    if (m_source == ConverterSource::Iconv) {
        auto *pair = static_cast<std::pair<iconv_t, iconv_t> *>(converter);
        iconv_close(pair->first);
        iconv_close(pair->second);
        delete pair;
        return;
    }
    ucnv_close(static_cast<UConverter *>(converter));
}

size_t CodePageConverter::decodeStretch(
    void *converter, const uint8_t *src, size_t n, char16_t *out, size_t room) const
{
    if (m_source == ConverterSource::Iconv) {
        iconv_t cd = static_cast<std::pair<iconv_t, iconv_t> *>(converter)->first;
        char *in = const_cast<char *>(reinterpret_cast<const char *>(src));
        size_t inLeft = n;
        char *target = reinterpret_cast<char *>(out);
        size_t outLeft = room * 2;
        while (inLeft > 0 && outLeft >= 2) {
            if (iconv(cd, &in, &inLeft, &target, &outLeft) != size_t(-1))
                break;
            if (errno == E2BIG)
                break;
            // An undecodable or cut-off byte: one U+FFFD, then on with the next byte.
            std::memcpy(target, &kReplacement, 2);
            target += 2;
            outLeft -= 2;
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return size_t(reinterpret_cast<char16_t *>(target) - out);
    }

    UConverter *cnv = static_cast<UConverter *>(converter);
    size_t written = 0;
    size_t start = 0;
    auto runIcu = [&](size_t from, size_t to) {
        UErrorCode err = U_ZERO_ERROR;
        const char *source = reinterpret_cast<const char *>(src + from);
        UChar *target = reinterpret_cast<UChar *>(out + written);
        ucnv_toUnicode(cnv, &target, reinterpret_cast<UChar *>(out + room), &source,
            reinterpret_cast<const char *>(src + to), nullptr, true, &err);
        written = size_t(reinterpret_cast<char16_t *>(target) - out);
    };
    if (!m_overlay.empty()) {
        // Our own bytes stand only where a character starts, never as a trail byte.
        size_t i = 0;
        while (i < n) {
            const uint8_t b = src[i];
            if (isShiftJisLead(b)) {
                i += 2;
                continue;
            }
            const auto own = std::find_if(m_overlay.begin(), m_overlay.end(),
                [b](const OverlayByte &entry) { return entry.byte == b; });
            if (own == m_overlay.end()) {
                ++i;
                continue;
            }
            if (i > start)
                runIcu(start, i);
            if (written < room)
                out[written++] = own->unit;
            start = ++i;
        }
    }
    if (start < n)
        runIcu(start, n);
    return written;
}

size_t CodePageConverter::encodeStretch(
    void *converter, const char16_t *src, size_t n, uint8_t *out, size_t room, int &lost) const
{
    if (m_source == ConverterSource::Iconv) {
        iconv_t cd = static_cast<std::pair<iconv_t, iconv_t> *>(converter)->second;
        char *in = const_cast<char *>(reinterpret_cast<const char *>(src));
        size_t inLeft = n * 2;
        char *target = reinterpret_cast<char *>(out);
        size_t outLeft = room;
        while (inLeft > 0 && outLeft >= 1) {
            if (iconv(cd, &in, &inLeft, &target, &outLeft) != size_t(-1))
                break;
            if (errno == E2BIG)
                break;
            // A character the code page lacks (or a lone surrogate) becomes '?'.
            const char16_t *unit = reinterpret_cast<const char16_t *>(in);
            const bool pair = inLeft >= 4 && unit[0] >= 0xD800 && unit[0] <= 0xDBFF && unit[1] >= 0xDC00
                && unit[1] <= 0xDFFF;
            const size_t skip = pair ? 4 : 2;
            *target++ = '?';
            ++lost;
            --outLeft;
            in += std::min(skip, inLeft);
            inLeft -= std::min(skip, inLeft);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        size_t flushLeft = outLeft;
        iconv(cd, nullptr, nullptr, &target, &flushLeft);
        return size_t(reinterpret_cast<uint8_t *>(target) - out);
    }

    UConverter *cnv = static_cast<UConverter *>(converter);
    size_t written = 0;
    size_t start = 0;
    auto runIcu = [&](size_t from, size_t to) {
        UErrorCode err = U_ZERO_ERROR;
        const UChar *source = reinterpret_cast<const UChar *>(src + from);
        char *target = reinterpret_cast<char *>(out + written);
        ucnv_fromUnicode(cnv, &target, reinterpret_cast<char *>(out + room), &source,
            reinterpret_cast<const UChar *>(src + to), nullptr, true, &err);
        written = size_t(reinterpret_cast<uint8_t *>(target) - out);
    };
    if (!m_overlay.empty()) {
        for (size_t i = 0; i < n; ++i) {
            const char16_t c = src[i];
            if (c < 0x80)
                continue;
            const auto own = std::find_if(m_overlay.begin(), m_overlay.end(),
                [c](const OverlayByte &entry) { return entry.writes && entry.unit == c; });
            if (own == m_overlay.end())
                continue;
            if (i > start)
                runIcu(start, i);
            if (written < room)
                out[written++] = own->byte;
            start = i + 1;
        }
    }
    if (start < n)
        runIcu(start, n);
    return written;
}

QString CodePageConverter::decodeMultiByte(QByteArrayView bytes) const
{
    const size_t n = size_t(bytes.size());
    // Every byte gives at most one code unit, four-byte GB18030 sequences two.
    const size_t room = n + 8;
    QString out(qsizetype(room), Qt::Uninitialized);
    char16_t *d = utf16Data(out);
    const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes.data());
    void *cnv = openConverter();
    if (!cnv)
        return QString(qsizetype(n), QChar(kReplacement));
    size_t i = 0;
    size_t w = 0;
    while (i < n) {
        if (m_asciiIdentity) {
            const size_t ascii = Ascii::asciiPrefix(p + i, n - i);
            Ascii::widen(p + i, d + w, ascii);
            i += ascii;
            w += ascii;
            if (i == n)
                break;
        }
        // The stretch runs to the end of the line: LF is never part of a
        // multi-byte character in these code pages, so it is a safe cut.
        size_t stop = n;
        if (m_asciiIdentity) {
            const void *lf = std::memchr(p + i, '\n', n - i);
            stop = lf ? size_t(static_cast<const uint8_t *>(lf) - p) : n;
        }
        w += decodeStretch(cnv, p + i, stop - i, d + w, room - w);
        i = stop;
    }
    closeConverter(cnv);
    out.truncate(qsizetype(w));
    return out;
}

QByteArray CodePageConverter::encodeMultiByte(QStringView text, int *lost) const
{
    const size_t n = size_t(text.size());
    const size_t room = n * size_t(m_maxBytesPerUnit) + 16;
    QByteArray out(qsizetype(room), Qt::Uninitialized);
    uint8_t *o = reinterpret_cast<uint8_t *>(out.data());
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
    void *cnv = openConverter();
    if (!cnv) {
        *lost = int(n);
        return QByteArray(qsizetype(n), '?');
    }
    if (m_source != ConverterSource::Iconv) {
        UErrorCode err = U_ZERO_ERROR;
        ucnv_setFromUCallBack(
            static_cast<UConverter *>(cnv), substituteAndCount, lost, nullptr, nullptr, &err);
    }
    size_t i = 0;
    size_t w = 0;
    while (i < n) {
        if (m_asciiIdentity) {
            const size_t ascii = Ascii::asciiPrefix16(s + i, n - i);
            Ascii::narrow(s + i, o + w, ascii);
            i += ascii;
            w += ascii;
            if (i == n)
                break;
        }
        size_t stop = n;
        if (m_asciiIdentity) {
            const char16_t *lf = std::find(s + i, s + n, u'\n');
            stop = size_t(lf - s);
        }
        w += encodeStretch(cnv, s + i, stop - i, o + w, room - w, *lost);
        i = stop;
    }
    closeConverter(cnv);
    out.truncate(qsizetype(w));
    return out;
}

} // namespace Dravik::Text
