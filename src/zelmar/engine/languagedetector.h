#pragma once

#include <QString>

namespace Dravik::Zelmar {

// What CLD2 made of a sample.
struct Detection
{
    QString code; // ISO 639-1 ("en"; "zh-TW" for traditional Chinese); "" when nothing was found
    bool reliable = false; // CLD2's own verdict; single words come back unreliable
    int percent = 0; // share of the sample in that language
    int textBytes = 0; // letters CLD2 actually scored
};

// Detects the language of a sample with CLD2. Formatting tags, subtitle
// numbers and time lines are left out of the sample first.
Detection detectLanguage(const QString &text);

} // namespace Dravik::Zelmar
