#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace Dravik::Text {

class CodePageConverter;

// Where the conversion of a code page comes from: ICU where it has the code
// page, glibc iconv where ICU lacks it, and a table of our own only where
// neither has one.
enum class ConverterSource {
    System, // code page 0: the code page of the user's locale language
    Icu, // an ICU converter, opened by the name given
    Iconv, // a glibc iconv converter, opened by the name given
    OwnTable, // our own single-byte table
    OwnOverlayIcu // our own single bytes over an ICU double-byte converter
};

struct CodePageEntry
{
    int menuItem; // position in the "File codepage" menu
    int codePage; // Windows code page number
    ConverterSource source;
    const char *converter; // converter name for ICU or iconv, or our table's name
    const char *description;
};

// The "File codepage" menu: item k stands for entry k, which names the
// converter that handles the code page.
const std::vector<CodePageEntry> &codePageTable();

// The 45 code pages of the "File codepage" menu in item order (item 0 = 0).
const QList<int> &fileCodepageMenu();

// Code page 0 stands for the Windows code page of the user's locale language
// (QLocale::system()); any other number is returned as it is.
int resolveCodePage(int codePage);

// The converter of a code page (0 is resolved first), shared and safe to use
// from several threads; null when neither the table nor ICU knows the code page.
std::shared_ptr<const CodePageConverter> converterForCodePage(int codePage);

} // namespace Dravik::Text
