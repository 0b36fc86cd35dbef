#pragma once

#include "util/result.h"

#include <QStringView>

#include <cstdint>

namespace Dravik::Settings {

// The numeric reading of a setting: the number that the text starts with,
// parsed until the first character that cannot continue it. Blanks, tabs and
// line feeds are skipped anywhere, a sign, digits, one decimal point and an
// exponent (E or D) are taken, "&H" and "&O" start hexadecimal and octal
// numbers. "" and "x" read as 0, "12px" as 12, " - 3" as -3.
double numericValue(QStringView text);

// True when the text starts with a number that numericValue reads (blanks
// aside): a sign, a digit, a decimal point before a digit, "&H" or "&O". ""
// and "x" hold none, though numericValue reads them as 0.
bool holdsNumber(QStringView text);

// A read number rounded to a whole number (halves to even) that must fit the
// given range; a value that does not fit is an overflow (Error::Damaged), the
// condition that makes start-up move the settings file aside.
Result<std::int64_t> wholeNumber(double value, std::int64_t minimum, std::int64_t maximum);

// The ranges of the numeric settings: 16-bit and 32-bit signed integers.
inline constexpr std::int64_t Int16Min = -32768;
inline constexpr std::int64_t Int16Max = 32767;
inline constexpr std::int64_t Int32Min = -2147483648LL;
inline constexpr std::int64_t Int32Max = 2147483647LL;

// A Boolean setting: any non-zero number is true.
inline bool numericBool(QStringView text)
{
    return numericValue(text) != 0.0;
}

// How the settings write Booleans: -1 for true, 0 for false.
inline QString boolText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace Dravik::Settings
