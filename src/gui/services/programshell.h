#pragma once

#include <QString>
#include <QStringList>

namespace Dravik::Gui {

// What the window's parts ask of the program that holds the main window.
class ProgramShell
{
public:
    virtual ~ProgramShell() = default;
    // Shows the main window when it is hidden or minimised.
    virtual void showMainWindow() = 0;
    // A message the next start shows once (what was done before a power-off).
    virtual void leaveStartupNote(const QString &note) = 0;
    // Shows a message of a part in the hint line, in the given font, and
    // pauses the rotating hints meanwhile.
    virtual void showHint(const QString &text, const QString &fontName) = 0;
    // Menus and window follow the interface texts and options anew.
    virtual void refreshInterface() = 0;
    // The window takes the size its options ask for (text boxes shown or not).
    virtual void sizeWindow() = 0;
    // The current interface language file: path, author, author's mail,
    // comment; empty before the interface language is set up.
    virtual QStringList languageFileInfo() const = 0;
    // Opens the interface language file for editing.
    virtual void editLanguageFile() = 0;
};

} // namespace Dravik::Gui
