#pragma once

#include "subtitle/subtitleformat.h"

#include <optional>

namespace Dravik::Subtitle {

// SubStation Alpha, version 4 (.ssa) and 4+ (.ass). Every section but the
// events is written back as it came; of the events only the Text field of a
// Dialogue line is translated. Override blocks, drawings and karaoke tags
// stay in place, \N and \n stay line breaks and \h a hard space.
class AssFormat : public SubtitleFormat
{
public:
    Format id() const override { return Format::Ass; }
    QString name() const override;
    QStringList extensions() const override;
    QStringList mimeTypes() const override;
    bool recognises(QStringView head) const override;
    std::unique_ptr<SubtitleReader> newReader() const override;
    std::unique_ptr<SubtitleWriter> newWriter(int firstNumber) const override;
    CreditedText addCredits(const QString &text, const CreditRequest &request) const override;
    std::unique_ptr<PieceRule> newPieceRule() const override;
    std::unique_ptr<CreditWriter> newCreditWriter(const CreditRequest &request) const override;

    // "H:MM:SS.cc" in milliseconds.
    static std::optional<qint64> parseTime(QStringView text);
    static QString formatTime(qint64 ms);
};

} // namespace Dravik::Subtitle
