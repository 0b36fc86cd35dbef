#pragma once

#include "translation/languagetable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Dravik::Translation {

// The chosen source, targets and interface language, by display position.
class LanguageSelection
{
public:
    explicit LanguageSelection(int positionCount = LanguageTable::kMaxPositions)
        : m_positionCount(positionCount)
    {
    }

    int source() const { return m_source; }
    void chooseSource(int position);

    // Plain mode: only this target. Multiple mode: toggles it.
    void chooseTarget(int position);
    // Only this target, whatever the mode (start-up, deselect, multiple off).
    void setSingleTarget(int position);
    void setTargets(const QList<int> &positions);
    QList<int> targets() const; // ascending
    bool isTarget(int position) const { return m_targets.contains(position); }
    int firstTarget() const { return m_targets.isEmpty() ? -1 : targets().first(); }

    bool multiple() const { return m_multiple; }
    void setMultiple(bool on) { m_multiple = on; }
    bool autoDetect() const { return m_autoDetect; }
    void setAutoDetect(bool on) { m_autoDetect = on; }
    int interfaceLanguage() const { return m_interface; }
    void setInterfaceLanguage(int position) { m_interface = position; }

    // The source code to pass to a translation: "" while auto-detect is on.
    QString sourceCode(const LanguageTable &table) const;

    // "Title  [Source -> Target]" with the names of the checked languages.
    // autoDetectText stands for the source while auto-detect is on;
    // selectLanguage is the caption shown, upper-cased, when no target is checked.
    QString windowTitle(const QString &appTitle, const LanguageTable &table, const QString &autoDetectText,
        const QString &selectLanguage) const;

    // Checked target positions joined by the split character.
    QString multipleTargetsValue(const QString &splitChar) const;

private:
    bool validPosition(int position) const { return position >= 0 && position < m_positionCount; }

    int m_positionCount;
    int m_source = -1;
    QList<int> m_targets;
    bool m_multiple = false;
    bool m_autoDetect = false;
    int m_interface = -1;
};

// The text the detector is given: the text lines of the box, each followed by
// a space, up to the first line that makes the sample longer than 100 characters.
QString detectionSample(const QStringList &lines, const std::function<bool(const QString &)> &isTextLine);

} // namespace Dravik::Translation
