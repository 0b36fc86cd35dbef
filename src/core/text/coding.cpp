/*
 * Keeps the eight codings of the "Save files with coding" menu in menu order and maps between
 * coding ids, menu positions, captions and typed names. menuItemForCoding is the one lookup the
 * others rest on: an id is a coding exactly when it has a menu position. parseCoding accepts a
 * number or a name reduced to a lower-case key and matched against a list of aliases.
 */
#include "coding.h"

#include <array>

namespace Dravik::Text {

namespace {

struct CodingEntry
{
    int id;
    const char *caption;
};

// In "Save files with coding" menu order: the position is the menu item.
constexpr std::array<CodingEntry, 8> kCodings = { {
    { Ansi, "ANSI" },
    { Utf7, "UTF-7" },
    { Utf8NoBom, "UTF-8, without Byte Order Mark" },
    { Utf8, "UTF-8" },
    { Utf16BE, "UTF-16 Big Endian" },
    { Utf16LE, "UTF-16 Little Endian" },
    { Utf32BE, "UTF-32 Big Endian" },
    { Utf32LE, "UTF-32 Little Endian" },
} };

struct Alias
{
    const char *key; // lower case, letters and digits only
    int id;
};

constexpr std::array<Alias, 22> kAliases = { {
    { "ansi", Ansi },
    { "utf7", Utf7 },
    { "utf8", Utf8 },
    { "utf8bom", Utf8 },
    { "utf8sig", Utf8 },
    { "utf8withbom", Utf8 },
    { "utf8withbyteordermark", Utf8 },
    { "utf8nobom", Utf8NoBom },
    { "utf8nosig", Utf8NoBom },
    { "utf8withoutbom", Utf8NoBom },
    { "utf8withoutbyteordermark", Utf8NoBom },
    { "utf16le", Utf16LE },
    { "utf16littleendian", Utf16LE },
    { "utf16be", Utf16BE },
    { "utf16bigendian", Utf16BE },
    { "utf32le", Utf32LE },
    { "utf32littleendian", Utf32LE },
    { "utf32be", Utf32BE },
    { "utf32bigendian", Utf32BE },
    { "unicode", Utf16LE },
    { "unicodebigendian", Utf16BE },
    { "utf8nobyteordermark", Utf8NoBom },
} };

} // namespace

bool isCoding(int id)
{
    return menuItemForCoding(id) >= 0;
}

QString codingName(int id)
{
    const int item = menuItemForCoding(id);
    return item < 0 ? QString() : QString::fromLatin1(kCodings[size_t(item)].caption);
}

// A number is tried first: "65001" gives Utf8, while "1252" gives nullopt because it is not a
// coding. Otherwise "UTF-8, without Byte Order Mark" becomes the key "utf8withoutbyteordermark"
// and gives Utf8NoBom. Empty text makes an empty key, which matches no alias.
std::optional<int> parseCoding(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    bool isNumber = false;
    const int number = trimmed.toInt(&isNumber);
    if (isNumber)
        return isCoding(number) ? std::optional<int>(number) : std::nullopt;

    QByteArray key;
    for (QChar c : trimmed) {
        if (c == u' ' || c == u'-' || c == u'_' || c == u',')
            continue;
        // Keeping to ASCII means the lower-cased unit fits in one char; any other punctuation
        // rejects the whole text.
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber())
            return std::nullopt;
        key.append(char(c.toLower().unicode()));
    }
    for (const Alias &alias : kAliases) {
        if (key == alias.key)
            return alias.id;
    }
    return std::nullopt;
}

int codingForMenuItem(int item)
{
    // Any position outside the eight items, negative ones too, falls back to Ansi.
    if (item < 0 || item >= int(kCodings.size()))
        return Ansi;
    return kCodings[size_t(item)].id;
}

int menuItemForCoding(int id)
{
    for (size_t i = 0; i < kCodings.size(); ++i) {
        if (kCodings[i].id == id)
            return int(i);
    }
    return -1;
}

} // namespace Dravik::Text
