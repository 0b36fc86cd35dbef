#pragma once

#include "subtitle/subtitleformat.h"

namespace Dravik::Subtitle {

// SRT: numbered entries, each a time line and its text. Entries are
// renumbered from the number given, everything else is laid out and written
// as the subtitle layout does it.
class SrtFormat : public SubtitleFormat
{
public:
    Format id() const override { return Format::Srt; }
    QString name() const override;
    QStringList extensions() const override;
    QStringList mimeTypes() const override;
    bool recognises(QStringView head) const override;
    std::unique_ptr<SubtitleReader> newReader() const override;
    std::unique_ptr<SubtitleWriter> newWriter(int firstNumber) const override;
    CreditedText addCredits(const QString &text, const CreditRequest &request) const override;
    std::unique_ptr<PieceRule> newPieceRule() const override;
    std::unique_ptr<CreditWriter> newCreditWriter(const CreditRequest &request) const override;
};

} // namespace Dravik::Subtitle
