#pragma once

namespace Dravik::Gui {

// "dravik --clipboard": translates the clipboard text into the stored single
// target language without the main window, for desktops where no global key
// can be watched (a key bound in the desktop's own settings runs it). The
// result goes onto the clipboard and is shown as the options say; the program
// ends when the result window or tip is gone and the clipboard no longer
// needs it. Returns the exit status: 0 translated or declined, 1 otherwise.
int runClipboardCommand(int argc, char *argv[]);

// Whether the arguments ask for it.
bool isClipboardCommand(int argc, char *argv[]);

} // namespace Dravik::Gui
