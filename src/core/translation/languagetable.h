#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Dravik::Translation {

// One language as the component's resource texts 1..107 describe it.
struct LanguageRecord
{
    int hidden = 0; // -1: not offered
    int flagPictureId = 0;
    QString englishName; // also names the language file
    QString displayName; // starts as englishName; an interface language may rename it
    QString altName; // shown in the progress line instead of the component's text
    QString code; // ISO 639-1 code passed to the component

    bool offered() const { return hidden != -1; }
};

// "EnglishName;Code;unused;FlagPictureId;Hidden;AltName". Nothing for a text
// with fewer than five fields or without a name.
std::optional<LanguageRecord> parseLanguageRecord(const QString &text);

// The language records and the map from display positions (the offered
// languages in table order, at most 57) to records.
class LanguageTable
{
public:
    static constexpr int kMaxPositions = 57;
    static constexpr int kRecordCount = 107;

    LanguageTable() = default;
    explicit LanguageTable(QList<LanguageRecord> records);

    // Records from resource texts 1..107 (loadText(id) returns the text of id).
    static LanguageTable fromResourceTexts(const std::function<QString(int)> &loadText);

    int positionCount() const { return int(m_positions.size()); }
    const LanguageRecord &atPosition(int position) const { return m_records.at(m_positions.at(position)); }
    LanguageRecord &atPosition(int position) { return m_records[m_positions.at(position)]; }
    int recordOfPosition(int position) const { return m_positions.at(position); }
    const QList<LanguageRecord> &records() const { return m_records; }

    // Position of the offered language with this code, compared without case.
    std::optional<int> positionOfCode(const QString &code) const;
    // Position by code or by English or display name, without case.
    std::optional<int> findPosition(const QString &codeOrName) const;

private:
    QList<LanguageRecord> m_records;
    QList<int> m_positions;
};

} // namespace Dravik::Translation
