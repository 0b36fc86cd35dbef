#pragma once

#include "localisation/menuitem.h"

#include <QString>

namespace Dravik::Localisation {

// One entry of the menu text table.
struct MenuText
{
    QString caption; // current language, without ellipsis and shortcut
    MenuItemRef item; // the menu item that shows it
    qint16 index = 0; // the entry's own position; its key in a language file's [Menus]
    bool ellipsis = false;
    QString shortcut; // display text only ("Ctrl+O", "F2"); never translated
    qint16 pictureSlot = 0; // picture list slot for Unicode menus; 0 = none
    QString pictureId; // decimal resource id of the menu picture; "" = none

    // The caption as menus show and compare it: with "... " when the entry
    // has an ellipsis.
    QString shownCaption() const { return ellipsis ? caption + QStringLiteral("... ") : caption; }
};

} // namespace Dravik::Localisation
