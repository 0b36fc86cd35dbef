/*
 * Turns a Windows style number into a MsgBoxLayout in four independent steps: the icon from bits
 * 0x70, the buttons from the low four bits, the default button from bits 0x300 and system modality
 * from bit 0x1000.
 */
#include "ui/msgboxstyle.h"

namespace Dravik::Zelmar {

MsgBoxLayout msgBoxLayout(int style)
{
    MsgBoxLayout layout;
    // Masked values with no case here, such as 0 or 80, leave the icon as NoIcon.
    switch (style & 0x70) {
    case 16:
        layout.icon = MsgBoxLayout::Stop;
        break;
    case 32:
        layout.icon = MsgBoxLayout::Question;
        break;
    case 48:
        layout.icon = MsgBoxLayout::Exclamation;
        break;
    case 64:
        layout.icon = MsgBoxLayout::Information;
        break;
    default:
        break;
    }

    switch (style & 0x0F) {
    case 1:
        layout.answers = { 1, 2 };
        break;
    case 2:
        layout.answers = { 3, 4, 5 };
        break;
    case 3:
        layout.answers = { 6, 7, 2 };
        break;
    case 4:
        layout.answers = { 6, 7 };
        break;
    case 5:
        layout.answers = { 4, 2 };
        break;
    default:
        layout.answers = { 1 };
        break;
    }

    int defaultIndex = 0;
    if ((style & 0x300) == 0x100)
        defaultIndex = 1;
    else if ((style & 0x300) == 0x200)
        defaultIndex = 2;
    // A default index past the last button falls back to the first. For example, style 0x100 with
    // plain OK gives answers {1} and index 1, which is cut to 0, so the default answer is 1.
    if (defaultIndex >= layout.answers.size())
        defaultIndex = 0;
    layout.defaultAnswer = layout.answers.at(defaultIndex);

    // A box closes with Esc only when it has a Cancel button or just OK.
    if (layout.answers.contains(2))
        layout.escapeAnswer = 2;
    else if (layout.answers == QList<int> { 1 })
        layout.escapeAnswer = 1;

    layout.systemModal = (style & 0x1000) != 0;
    return layout;
}

} // namespace Dravik::Zelmar
