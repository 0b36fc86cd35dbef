/*
 * Parses semicolon-separated language records and maps display positions onto the records that are
 * offered. fromResourceTexts loads texts 1..kRecordCount and puts a hidden placeholder in place of
 * each text that cannot be parsed. This keeps record index i tied to text id i + 1. Lookups by
 * code or name search only the positions, never the hidden records.
 */
#include "translation/languagetable.h"

#include <QStringList>

namespace Dravik::Translation {

std::optional<LanguageRecord> parseLanguageRecord(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(';'));
    // Field 2 is never read. Non-numeric flag or hidden fields become 0 through toInt.
    if (fields.size() < 5 || fields.at(0).trimmed().isEmpty())
        return std::nullopt;
    LanguageRecord record;
    record.englishName = fields.at(0).trimmed();
    record.displayName = record.englishName;
    record.code = fields.at(1).trimmed();
    record.flagPictureId = fields.at(3).trimmed().toInt();
    record.hidden = fields.at(4).trimmed().toInt();
    record.altName = fields.size() > 5 ? fields.at(5).trimmed() : QString();
    return record;
}

LanguageTable::LanguageTable(QList<LanguageRecord> records)
    : m_records(std::move(records))
{
    // Once 57 positions are taken, any later offered records get no position.
    for (int i = 0; i < m_records.size() && m_positions.size() < kMaxPositions; ++i) {
        if (m_records.at(i).offered())
            m_positions << i;
    }
}

LanguageTable LanguageTable::fromResourceTexts(const std::function<QString(int)> &loadText)
{
    QList<LanguageRecord> records;
    for (int id = 1; id <= kRecordCount; ++id) {
        if (std::optional<LanguageRecord> record = parseLanguageRecord(loadText(id)))
            records << *record;
        else
            records << LanguageRecord { -1, 0, QStringLiteral("?"), QStringLiteral("?"), {}, {} };
    }
    return LanguageTable(std::move(records));
}

std::optional<int> LanguageTable::positionOfCode(const QString &code) const
{
    for (int p = 0; p < m_positions.size(); ++p) {
        if (atPosition(p).code.compare(code, Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

std::optional<int> LanguageTable::findPosition(const QString &codeOrName) const
{
    // A code match is returned before any name is compared, so a code takes precedence over a name
    // that is spelled the same.
    if (std::optional<int> byCode = positionOfCode(codeOrName))
        return byCode;
    for (int p = 0; p < m_positions.size(); ++p) {
        const LanguageRecord &record = atPosition(p);
        if (record.englishName.compare(codeOrName, Qt::CaseInsensitive) == 0
            || record.displayName.compare(codeOrName, Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

} // namespace Dravik::Translation
