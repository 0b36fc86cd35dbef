#pragma once

#include "subtitle/subtitleformat.h"

#include <optional>

namespace Dravik::Subtitle {

// WebVTT: the header and its text, NOTE, STYLE and REGION blocks, cue
// identifiers, timings and cue settings are written back as they came; the
// cue text is translated with its tags (voices, classes, styles, ruby,
// inline timestamps) kept in place.
class WebVttFormat : public SubtitleFormat
{
public:
    Format id() const override { return Format::WebVtt; }
    QString name() const override;
    QStringList extensions() const override;
    QStringList mimeTypes() const override;
    bool recognises(QStringView head) const override;
    std::unique_ptr<SubtitleReader> newReader() const override;
    std::unique_ptr<SubtitleWriter> newWriter(int firstNumber) const override;
    CreditedText addCredits(const QString &text, const CreditRequest &request) const override;
    std::unique_ptr<PieceRule> newPieceRule() const override;
    std::unique_ptr<CreditWriter> newCreditWriter(const CreditRequest &request) const override;

    // A timestamp "mm:ss.ttt" or "hh:mm:ss.ttt" in milliseconds.
    static std::optional<qint64> parseTimestamp(QStringView text);
    static QString formatTimestamp(qint64 ms);
};

} // namespace Dravik::Subtitle
