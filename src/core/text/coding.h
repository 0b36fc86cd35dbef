#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace Dravik::Text {

// The text codings a file can be read and written in. The ids are Windows
// code page numbers where one exists; 0 and 1 are the program's own.
enum Coding : int {
    Ansi = 0, // the code page chosen for files without signature
    Utf8NoBom = 1, // UTF-8 without signature
    Utf16LE = 1200,
    Utf16BE = 1201,
    Utf32LE = 12000,
    Utf32BE = 12001,
    Utf7 = 65000,
    Utf8 = 65001, // UTF-8 with signature EF BB BF
};

// True for the eight coding ids above.
bool isCoding(int id);

// The caption of a coding in the "Save files with coding" menu, or an empty
// string for an id that is not a coding.
QString codingName(int id);

// Reads a coding from user input: a coding id ("65001") or a name in any
// case, where spaces, '-', '_' and ',' are ignored. Names: the menu captions
// ("UTF-8, without Byte Order Mark", "UTF-16 Little Endian", ...), ansi,
// utf-7 / utf7, utf-8 / utf-8-bom / utf-8-sig (with signature, like the
// caption "UTF-8"), utf-8-nobom / utf-8-no-bom (without signature),
// utf-16le, utf-16be, utf-32le, utf-32be.
std::optional<int> parseCoding(QStringView text);

// Item positions of the "Save files with coding" menu and their coding ids;
// an item outside 0..7 stands for ANSI.
int codingForMenuItem(int item);
// The menu item of a coding, or -1 for an id that is not a coding.
int menuItemForCoding(int id);

} // namespace Dravik::Text
