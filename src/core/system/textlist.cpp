/*
 * Cuts a text at its first NUL and sorts a string list in place; quickSort clamps the bounds it is
 * given and passes the range to the recursive sortRange.
 */
#include "system/textlist.h"

#include <algorithm>

namespace Dravik::System {

QString stripNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

namespace {

void sortRange(QStringList &list, int low, int high)
{
    int i = low;
    int j = high;
    const QString pivot = list.at((low + high) / 2);
    while (i <= j) {
        while (i < high && list.at(i) < pivot)
            ++i;
        while (j > low && list.at(j) > pivot)
            --j;
        if (i <= j) {
            list.swapItemsAt(i, j);
            ++i;
            --j;
        }
    }
    if (low < j)
        sortRange(list, low, j);
    if (i < high)
        sortRange(list, i, high);
}

} // namespace

void quickSort(QStringList &list, int low, int high)
{
    // Any call with high 0 sorts the whole list, whatever low was.
    if (high == 0) {
        low = 0;
        high = int(list.size()) - 1;
    }
    low = std::max(low, 0);
    // An empty list gives high -1, so nothing is sorted.
    high = std::min(high, int(list.size()) - 1);
    if (low < high)
        sortRange(list, low, high);
}

} // namespace Dravik::System
