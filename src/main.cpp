#include "app/guimain.h"
#include "clipboard/clipboardcommand.h"
#include "commands.h"

#include <optional>

int main(int argc, char *argv[])
{
    // Headless commands run without a display; everything else starts the window.
    if (const std::optional<int> status = Dravik::Cli::runIfCommand(argc, argv))
        return *status;
    // Translating the clipboard needs the clipboard and may show a window, but not the main window.
    if (Dravik::Gui::isClipboardCommand(argc, argv))
        return Dravik::Gui::runClipboardCommand(argc, argv);
    return Dravik::Gui::runGui(argc, argv);
}
