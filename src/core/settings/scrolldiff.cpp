/*
 * Stores the three ScrollDiff lengths of a subtitle file as "header;trailer;manual" in the
 * [SRT_ScrollDiff] section, under a key made from the file name. Reading goes through iniRead and
 * parseScrollDiff, and writing through scrollDiffValue and iniWrite.
 */
#include "settings/scrolldiff.h"

#include "settings/ini.h"
#include "settings/profilenumber.h"
#include "settings/settingkeys.h"

#include <QStringList>

namespace Dravik::Settings {

QString scrollDiffKey(const QString &path)
{
    // lastIndexOf gives -1 when there is no "/", so the whole text is kept; "C:/a b.srt" becomes
    // "a_b.srt". Backslashes are not treated as separators.
    QString key = path.mid(path.lastIndexOf(u'/') + 1);
    key.replace(u' ', u'_');
    return key;
}

QString scrollDiffValue(const ScrollDiff &lengths)
{
    return QStringLiteral("%1;%2;%3")
        .arg(lengths.headerLength)
        .arg(lengths.trailerLength)
        .arg(lengths.manualLength);
}

std::optional<ScrollDiff> parseScrollDiff(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    const QStringList parts = value.split(u';');
    if (parts.size() != 3)
        return std::nullopt;
    qint16 numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Each part goes through the lenient numericValue, so "12px;3;0" parses and an empty part
        // counts as 0. A single part outside 16 bits rejects the whole value.
        const Result<std::int64_t> n = wholeNumber(numericValue(parts.at(i)), Int16Min, Int16Max);
        if (!n)
            return std::nullopt;
        numbers[i] = qint16(*n);
    }
    return ScrollDiff { numbers[0], numbers[1], numbers[2] };
}

std::optional<ScrollDiff> readScrollDiff(const QString &settingsPath, const QString &fileOrKey)
{
    // An empty name would give an empty key, so it reads as no entry.
    if (fileOrKey.isEmpty())
        return std::nullopt;
    return parseScrollDiff(iniRead(settingsPath, ScrollDiffSection, scrollDiffKey(fileOrKey)));
}

Status writeScrollDiff(const QString &settingsPath, const QString &fileOrKey, const ScrollDiff &lengths)
{
    return iniWrite(settingsPath, ScrollDiffSection, scrollDiffKey(fileOrKey), scrollDiffValue(lengths));
}

} // namespace Dravik::Settings
