#pragma once

#include "codepages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace Dravik::Text {

// Converts between UTF-16 text and one Windows code page. Built once per code
// page and immutable afterwards, so one instance serves every thread.
//
// Single-byte code pages run on a 256-entry decode table and a 64K-entry
// encode table, filled once from the underlying converter, so they copy what
// that converter does for every byte and every character (its replacement
// characters included) at table speed. The encode table is filled on the
// first encode: most code pages are only ever read. Multi-byte code pages
// pass ASCII through directly and hand each stretch of other characters, up
// to the end of its line, to the underlying converter.
//
// Decoding follows the underlying converter's default: ICU substitutes U+FFFD
// (or its table's own character) for undecodable bytes; glibc iconv stops at
// such input by default, so for it each undecodable byte becomes U+FFFD and
// the conversion goes on. Encoding writes '?' for every character the code
// page cannot hold (never the control byte 1A that ICU would substitute) and
// counts them; default-ignorable characters without a mapping (U+200B) are
// left out, as ICU does.
class CodePageConverter
{
public:
    // Null when the converter named by the entry cannot be opened.
    static std::shared_ptr<const CodePageConverter> create(const CodePageEntry &entry);

    int codePage() const { return m_codePage; }
    // The converter actually used, as "ICU ibm-5348_P100-1997" or "iconv JOHAB".
    QString converterName() const { return m_converterName; }
    bool isSingleByte() const { return m_singleByte; }

    QString decode(QByteArrayView bytes) const;
    // lost (when given) receives the number of characters written as '?'.
    QByteArray encode(QStringView text, int *lost = nullptr) const;

private:
    CodePageConverter() = default;

    bool buildSingleByteTablesFromIcu(const char *name);
    void buildSingleByteTablesFromOwn(const char16_t *upperHalf);
    void forceAsciiControls();
    // The encode table, filled on first use.
    const uint16_t *encodeTable() const;
    void fillEncodeTableFromIcu() const;

    QString decodeSingleByte(QByteArrayView bytes) const;
    QByteArray encodeSingleByte(QStringView text, int *lost) const;
    QString decodeMultiByte(QByteArrayView bytes) const;
    QByteArray encodeMultiByte(QStringView text, int *lost) const;

    // Converts a stretch without ASCII fast path, writing at out; returns the
    // number of units or bytes written.
    size_t decodeStretch(void *converter, const uint8_t *src, size_t n, char16_t *out, size_t room) const;
    size_t encodeStretch(
        void *converter, const char16_t *src, size_t n, uint8_t *out, size_t room, int &lost) const;
    void *openConverter() const;
    void closeConverter(void *converter) const;

    int m_codePage = 0;
    ConverterSource m_source = ConverterSource::Icu;
    QByteArray m_name;
    QString m_converterName;
    bool m_singleByte = false;
    bool m_asciiIdentity = true;
    int m_maxBytesPerUnit = 1;

    // Single-byte tables.
    std::array<char16_t, 256> m_toUnicode {};
    // Indexed by code unit: the byte, kWriteNothing, or kUnmappable ('?', counted).
    // The ASCII part is known from the start, the rest is filled on first use.
    std::array<uint16_t, 128> m_fromAscii {};
    mutable std::vector<uint16_t> m_fromUnicode;
    mutable std::once_flag m_fromUnicodeFilled;

    // Our own single bytes over a Shift_JIS converter: bytes outside its lead
    // and single ranges, with their characters.
    struct OverlayByte
    {
        uint8_t byte;
        char16_t unit;
        bool writes; // false when the character is written the converter's way
    };
    std::vector<OverlayByte> m_overlay;
};

} // namespace Dravik::Text
