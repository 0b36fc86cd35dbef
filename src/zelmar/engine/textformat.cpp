/*
 * Turns paths, byte counts, durations and characters into short display strings; each function is
 * pure and depends on its arguments alone.
 */
#include "engine/textformat.h"

#include <QStringList>

namespace Dravik::Zelmar::TextFormat {

QString compactPath(const QString &path, int maxLength)
{
    const QString dots = QStringLiteral("...");
    if (path.size() <= maxLength)
        return path;
    // With room for three characters or fewer only the path's tail fits, and a negative maxLength
    // gives "".
    if (maxLength <= dots.size())
        return path.right(std::max(maxLength, 0));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = slash >= 0 ? path.mid(slash) : path;
    // name keeps its leading slash; when even ".../name" would not fit, the end of the path is
    // shown after the dots instead.
    if (name.size() + dots.size() >= maxLength)
        return dots + path.right(maxLength - dots.size());
    // Keep as much of the start as fits before ".../name".
    QString head = path.left(maxLength - dots.size() - name.size());
    // Cut at a folder boundary when one is left, so no folder name is half shown.
    const qsizetype lastSlash = head.lastIndexOf(QLatin1Char('/'));
    // Example at maxLength 24: "/home/user/docs/projects/report.txt" leaves head "/home/user", cut
    // back to "/home/", giving "/home/.../report.txt". A slash only at index 0, or none, leaves
    // head uncut.
    if (lastSlash > 0)
        head.truncate(lastSlash + 1);
    return head + dots + name;
}

QString formatBytes(qint64 bytes, bool longUnits)
{
    if (bytes < 1024)
        return QString::number(bytes) + (longUnits ? QStringLiteral(" bytes") : QStringLiteral(" B"));
    static const char *const units[] = { "KB", "MB", "GB", "TB" };
    double value = double(bytes);
    int unit = -1;
    // Divides until the value is below 1024 or the unit is TB: 1536 gives "1.5 KB", and 10240
    // gives "10 KB" because only values below 10 keep a decimal.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', value < 10 ? 1 : 0) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString formatDuration(qint64 ms, bool showHours, bool showSeconds)
{
    // Negative durations count as zero. Without hours the minutes do not wrap, so 3725000 ms reads
    // "62:05", and with hours it reads "01:02:05".
    const qint64 totalSeconds = std::max<qint64>(ms, 0) / 1000;
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    QStringList parts;
    if (showHours) {
        parts << two(totalSeconds / 3600) << two(totalSeconds / 60 % 60);
    } else {
        parts << two(totalSeconds / 60);
    }
    if (showSeconds)
        parts << two(totalSeconds % 60);
    return parts.join(QLatin1Char(':'));
}

int charCode(const QString &text)
{
    if (text.isEmpty())
        return -1;
    // A surrogate pair is joined into one code point, and a lone surrogate gives its own UTF-16
    // value.
    if (text.at(0).isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return int(QChar::surrogateToUcs4(text.at(0), text.at(1)));
    return text.at(0).unicode();
}

} // namespace Dravik::Zelmar::TextFormat
