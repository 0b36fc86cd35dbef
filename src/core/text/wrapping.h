#pragma once

#include <QString>

namespace Dravik::Text {

// Breaks every line longer than width characters into lines of at most
// width: at the last space within the width (the space goes), else right at
// the width. For texts shown where nothing wraps them (plain tooltips).
QString wrapLines(const QString &text, int width);

// Lets a text wrap inside long runs without a space (a long path, a word of
// two thousand letters): a zero-width space after every maxRun characters of
// such a run. For texts shown where wrapping happens at break opportunities.
QString breakableRuns(const QString &text, int maxRun);

} // namespace Dravik::Text
