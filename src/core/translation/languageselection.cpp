/*
 * Keeps the chosen source and targets as display positions and ignores positions outside
 * 0..positionCount−1. Targets are stored in the order they were chosen but always reported in
 * ascending order. sourceCode and windowTitle look the positions up in a LanguageTable whose
 * position count can be smaller than the selection's. detectionSample stands apart and collects
 * the text given to the language detector.
 */
#include "translation/languageselection.h"

#include <algorithm>

namespace Dravik::Translation {

void LanguageSelection::chooseSource(int position)
{
    // A position out of range leaves the earlier source in place.
    if (validPosition(position))
        m_source = position;
}

void LanguageSelection::chooseTarget(int position)
{
    if (!validPosition(position))
        return;
    if (!m_multiple) {
        setSingleTarget(position);
        return;
    }
    // In multiple mode a second choice of the same target unchecks it.
    if (m_targets.contains(position))
        m_targets.removeAll(position);
    else
        m_targets << position;
}

void LanguageSelection::setSingleTarget(int position)
{
    // The list is cleared even when the position is invalid, which leaves no target.
    m_targets.clear();
    if (validPosition(position))
        m_targets << position;
}

void LanguageSelection::setTargets(const QList<int> &positions)
{
    m_targets.clear();
    for (int position : positions) {
        // Invalid positions and repeated positions are dropped, and the first occurrence keeps its
        // place.
        if (validPosition(position) && !m_targets.contains(position))
            m_targets << position;
    }
}

QList<int> LanguageSelection::targets() const
{
    // The sort works on a copy, so the stored choice order stays as it was.
    QList<int> sorted = m_targets;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString LanguageSelection::sourceCode(const LanguageTable &table) const
{
    // Also empty while no source is set (−1) or when the source lies beyond the table's positions.
    if (m_autoDetect || m_source < 0 || m_source >= table.positionCount())
        return {};
    return table.atPosition(m_source).code;
}

QString LanguageSelection::windowTitle(const QString &appTitle, const LanguageTable &table,
    const QString &autoDetectText, const QString &selectLanguage) const
{
    QString sourceText = autoDetectText;
    if (!m_autoDetect && m_source >= 0 && m_source < table.positionCount())
        sourceText = table.atPosition(m_source).displayName;
    QStringList names;
    for (int position : targets()) {
        // Positions that the table does not have are skipped in the title.
        if (position < table.positionCount())
            names << table.atPosition(position).displayName;
    }
    const QString targetText = names.isEmpty()
        ? QStringLiteral("<") + selectLanguage.toUpper() + QStringLiteral(">")
        : names.join(QStringLiteral(", "));
    return appTitle + QStringLiteral("  [") + sourceText + QStringLiteral(" -> ") + targetText
        + QStringLiteral("]");
}

QString LanguageSelection::multipleTargetsValue(const QString &splitChar) const
{
    QStringList parts;
    for (int position : targets())
        parts << QString::number(position);
    // An empty split character falls back to "|": targets chosen as 5 then 2 give "2|5".
    return parts.join(splitChar.isEmpty() ? QStringLiteral("|") : splitChar);
}

QString detectionSample(const QStringList &lines, const std::function<bool(const QString &)> &isTextLine)
{
    QString sample;
    for (const QString &line : lines) {
        if (!isTextLine(line))
            continue;
        sample += line + QLatin1Char(' ');
        // The length is checked after appending, so the line that crosses 100 characters is still
        // part of the sample.
        if (sample.size() > 100)
            break;
    }
    return sample;
}

} // namespace Dravik::Translation
