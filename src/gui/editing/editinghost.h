#pragma once

#include "editing/subtitletags.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Dravik::Zelmar {
class Interaction;
}

namespace Dravik::Gui {

class UniText;

// What the editing subsystem needs of the main window around it. Every
// function member may stay empty: it then does nothing or reads as false / "".
struct EditingHost
{
    // The main window: owner of the find window and the colour dialog.
    QWidget *window = nullptr;
    UniText *source = nullptr; // txt(1)
    UniText *translated = nullptr; // txt(2)
    Zelmar::Interaction *interaction = nullptr;

    std::function<QString(int n)> messageText;
    std::function<QString(int n)> menuText;
    std::function<QString()> appTitle;
    // Settings.ini, where [SRT_ScrollDiff] is read.
    std::function<QString()> settingsFile;
    // The option "Don't use row synchronization in textboxes".
    std::function<bool()> rowSyncOff;
    // A translation runs (TranslationRunning): the format commands are off.
    std::function<bool()> translationRunning;
    // A translation is being cancelled or a folder job stops: changes of the
    // boxes are not recorded meanwhile.
    std::function<bool()> recordingSuspended;
    // A reading aloud from the speech menu runs (no menu refresh on keys).
    std::function<bool()> speechReading;
    std::function<bool()> clipboardHasText;
    // The main window's refresh of the edit commands (FixMnuEdit) and of all
    // menus (FixMnu(False)).
    std::function<void()> fixMnuEdit;
    std::function<void()> fixMnu;

    // The text font of the two boxes (TextFontName, TextFontSize, FontList).
    std::function<QString()> fontName;
    std::function<int()> fontSize;
    std::function<void(const QString &name, int size)> setTextFont;
    std::function<QStringList()> fontList;
    // Shows a message of its own in the hint label, in the given font, and
    // pauses the rotating hints for ten ticks.
    std::function<void(const QString &text, const QString &fontName)> showHint;

    // The kind of text a box holds (1 source, 2 translated), which decides
    // the tags the Format menu writes; plain text when empty.
    std::function<Subtitle::Format(int box)> boxFormat;

    // The remembered colours of the colour dialog (TagColors).
    std::function<Editing::TagColors()> tagColors;
    std::function<void(const Editing::TagColors &colors)> setTagColors;
};

} // namespace Dravik::Gui
