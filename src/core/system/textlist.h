#pragma once

#include <QString>
#include <QStringList>

namespace Dravik::System {

// The text up to, not including, its first NUL; the whole text without one.
QString stripNull(const QString &text);

// Sorts list[low..high] ascending in place by character codes, with the
// middle element as pivot; high = 0 sorts the whole list.
void quickSort(QStringList &list, int low = 0, int high = 0);

} // namespace Dravik::System
