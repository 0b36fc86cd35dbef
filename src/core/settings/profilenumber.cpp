#include "settings/profilenumber.h"

#include <QString>

#include <cmath>

namespace Dravik::Settings {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The radix-prefixed form "&H1F" / "&O17": digits of that radix up to the
// first other character.
double radixValue(QStringView text, qsizetype pos, int radix)
{
    double value = 0;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (isBlank(c))
            continue;
        const int digit = c.isDigit()                                     ? c.digitValue()
            : (radix == 16 && c.toLower() >= u'a' && c.toLower() <= u'f') ? c.toLower().unicode() - u'a' + 10
                                                                          : -1;
        if (digit < 0 || digit >= radix)
            break;
        value = value * radix + digit;
    }
    return value;
}

} // namespace

double numericValue(QStringView text)
{
    qsizetype pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && isBlank(text.at(pos)))
            ++pos;
    };
    skipBlanks();
    // An "&" without H or O falls through to the decimal parse, which stops at the "&" and returns
    // 0.
    if (pos + 1 < text.size() && text.at(pos) == u'&') {
        const QChar r = text.at(pos + 1).toUpper();
        if (r == u'H')
            return radixValue(text, pos + 2, 16);
        if (r == u'O')
            return radixValue(text, pos + 2, 8);
    }

    // Collect the accepted characters into a plain C-locale number text.
    QString number;
    // Blanks after the sign are skipped in the loop below, so " - 3" collects "-3".
    if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+')) {
        number += text.at(pos);
        ++pos;
    }
    bool digits = false;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (isBlank(c))
            continue;
        if (c >= u'0' && c <= u'9') {
            number += c;
            digits = true;
        } else if (c == u'.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    // "", "-" and "." all read as 0 because no digit was collected.
    if (!digits)
        return 0.0;

    // An exponent counts only when digits follow it.
    if (pos < text.size()) {
        const QChar e = text.at(pos).toUpper();
        if (e == u'E' || e == u'D') {
            qsizetype p = pos + 1;
            QString exponent = QStringLiteral("e");
            while (p < text.size() && isBlank(text.at(p)))
                ++p;
            if (p < text.size() && (text.at(p) == u'-' || text.at(p) == u'+'))
                exponent += text.at(p++);
            bool expDigits = false;
            for (; p < text.size(); ++p) {
                const QChar c = text.at(p);
                if (isBlank(c))
                    continue;
                if (c < u'0' || c > u'9')
                    break;
                exponent += c;
                expDigits = true;
            }
            // "12e" and "12E+" have no exponent digits, so only "12" is kept and the value is 12.
            if (expDigits)
                number += exponent;
        }
    }
    // QString::toDouble reads the C locale whatever the user's locale is; an
    // overflow comes back as infinity, which wholeNumber refuses.
    return number.toDouble();
}

Result<std::int64_t> wholeNumber(double value, std::int64_t minimum, std::int64_t maximum)
{
    if (std::isfinite(value)) {
        // Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2 and 3.5
        // gives 4.
        const double rounded = std::nearbyint(value);
        if (rounded >= static_cast<double>(minimum) && rounded <= static_cast<double>(maximum))
            return static_cast<std::int64_t>(rounded);
    }
    // NaN, the infinities and out-of-range values all end here, with the value in the message.
    return makeError(Error::Damaged, QStringLiteral("The number %1 is out of range.").arg(value));
}

bool holdsNumber(QStringView text)
{
    // Blanks are dropped everywhere, so "- 3" is checked as "-3".
    QString packed;
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            packed += c;
    }
    qsizetype i = 0;
    if (packed.startsWith(u'&'))
        return packed.size() > 2 && QStringLiteral("HhOo").contains(packed.at(1))
            && packed.at(2).isLetterOrNumber();
    if (i < packed.size() && (packed.at(i) == u'+' || packed.at(i) == u'-'))
        ++i;
    // ".5" holds a number, while "." and "+.x" do not.
    if (i < packed.size() && packed.at(i) == u'.')
        ++i;
    return i < packed.size() && packed.at(i).isDigit();
}

} // namespace Dravik::Settings
