#pragma once

#include <QList>

namespace Dravik::Zelmar {

// A message box as a Windows style number describes it, without widgets:
// icon (bits 16..64), buttons (low four bits), default button (256, 512) and
// system-modal (4096). Answers use the Windows numbers: 1 OK, 2 Cancel,
// 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
struct MsgBoxLayout
{
    enum Icon { NoIcon, Stop, Question, Exclamation, Information };
    Icon icon = NoIcon;
    QList<int> answers; // one per button, left to right
    int defaultAnswer = 1; // the answer of the default button
    int escapeAnswer = 0; // what closing the box answers; 0 when it cannot be closed
    bool systemModal = false;
};

MsgBoxLayout msgBoxLayout(int style);

} // namespace Dravik::Zelmar
