#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Dravik::Zelmar {
class Interaction;
}

namespace Dravik::Gui {

class RunState;
class SettingsStore;
class Texts;
class UniText;
struct Document;

// What the editing side asks of the window around it.
class EditingWindow
{
public:
    virtual ~EditingWindow() = default;
    // A translation is being cancelled or a folder job stops: changes of the
    // boxes are not recorded meanwhile.
    virtual bool recordingSuspended() const = 0;
    // A reading aloud from the speech menu runs (keys refresh no commands).
    virtual bool speechReading() const = 0;
    // Keys and clicks in the boxes: the command states follow.
    virtual void refreshCommands() = 0;
    // Shows a message of the editing side in the hint line, in the given font.
    virtual void showHint(const QString &text, const QString &fontName) = 0;
    // The font families the mouse wheel steps through.
    virtual QStringList fontFamilies() const = 0;
};

// The window's parts and services the editing side works with.
struct EditingServices
{
    // The main window: owner of the find window and the colour dialog.
    QWidget *window;
    UniText *source;
    UniText *translated;
    Zelmar::Interaction &interaction;
    const Texts &texts;
    // The busy state, the clipboard's state and the refresh of the whole window.
    RunState &run;
    // Settings.ini with the stored entry lengths, the row synchronisation
    // option, the text font and the colour dialog's colours.
    SettingsStore &settings;
    // The files behind the boxes, which decide the tags the Format menu writes.
    const Document &document;
    EditingWindow &around;
};

} // namespace Dravik::Gui
