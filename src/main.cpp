#include "commands.h"
#include "app/guimain.h"

#include <optional>

int main(int argc, char *argv[])
{
    // Headless commands run without a display; everything else starts the window.
    if (const std::optional<int> status = Dravik::Cli::runIfCommand(argc, argv))
        return *status;
    return Dravik::Gui::runGui(argc, argv);
}
