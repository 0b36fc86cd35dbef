// The subtitle reader and layout: any text is laid out without a crash, every
// text line belongs to a segment, putting the segments back unchanged keeps
// every text line, and subtitles once written read back and write the same.
#include "fuzzinput.h"
#include "translation/subtitlelines.h"
#include "translation/translationlayout.h"

using namespace Dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::textOf(data, size);

    for (const QString &line : text.split(u'\n')) {
        if (const auto time = Translation::parseTimeLine(line)) {
            // A time line read once reads back to the same times when written strictly.
            const auto again = Translation::parseTimeLine(Translation::formatTimeLine(*time));
            Fuzz::require(again.has_value(), "a written time line reads back");
            Fuzz::require(Translation::formatTimeLine(*again) == Translation::formatTimeLine(*time),
                "a written time line is stable");
        }
    }

    for (const bool subtitle : { true, false }) {
        const Translation::TranslationLayout layout
            = subtitle ? Translation::layoutSubtitles(text) : Translation::layoutPlainText(text);
        for (const Translation::LayoutLine &line : layout.lines) {
            if (line.role == Translation::LayoutLine::Text)
                Fuzz::require(line.segment >= 0 && line.segment < layout.segments.size(),
                    "a text line belongs to a segment");
        }
        const Translation::AssembledText assembled
            = Translation::assembleTranslation(layout, layout.segments, 1);
        for (const QString &segment : layout.segments) {
            for (const QString &piece : segment.split(u'\n'))
                Fuzz::require(assembled.text.contains(piece.trimmed()), "every text line survives");
        }
        if (subtitle) {
            Fuzz::require(assembled.nextNumber >= 1, "numbering moves forward");
            // What was written strictly reads back and writes the same again.
            const auto again = Translation::layoutSubtitles(assembled.text);
            Fuzz::require(Translation::assembleTranslation(again, again.segments, 1).text == assembled.text,
                "written subtitles are a fixed point");
        }
    }
    return 0;
}
