/*
 * Converts between the check marks of the two coding menus and the integers stored in the settings
 * file. It also maps a checked item to a coding id or a code page through the text module's
 * tables.
 */
#include "settings/options.h"

#include "text/codepages.h"
#include "text/coding.h"

namespace Dravik::Settings {

int saveCodePage(std::optional<int> checkedItem)
{
    // With no item checked or an item outside 0..7, the result falls back to Text::Ansi, so a bad
    // stored item never reaches the coding table.
    if (!checkedItem || *checkedItem < 0 || *checkedItem >= SaveCodingCount)
        return Text::Ansi;
    return Text::codingForMenuItem(*checkedItem);
}

int fileCodePage(int item)
{
    return Text::fileCodepageMenu().value(item, 0);
}

int codeSettingValue(std::optional<int> checkedItem)
{
    return checkedItem.value_or(SaveCodingCount);
}

int codePageSettingValue(std::optional<int> checkedItem)
{
    return checkedItem.value_or(FileCodePageCount);
}

std::optional<int> codeItemFromSetting(int value)
{
    if (value < 0)
        return std::nullopt;
    // The 8 that codeSettingValue writes when no item is checked reads back as item 2, so for Code
    // "none checked" does not survive a restart.
    return value > SaveCodingCount - 1 ? 2 : value;
}

std::optional<int> codePageItemFromSetting(int value)
{
    if (value < 0)
        return std::nullopt;
    // The 45 written when no item is checked reads back as item 0.
    return value > FileCodePageCount - 1 ? 0 : value;
}

std::optional<int> clickCodePageItem(std::optional<int> checkedItem, int k)
{
    // A nullopt never equals k, so clicking with no item checked checks item k.
    if (checkedItem == k)
        return std::nullopt;
    return k;
}

} // namespace Dravik::Settings
