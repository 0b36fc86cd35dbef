#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace Dravik::Gui {

class ClipboardFeature;
class CommandTable;
class MainWindow;
class StatusDisplay;
class SystemController;
class SystemWindow;
class ProgramShell;
struct DocumentServices;

// The system integration of the main window: its controller made from the
// document side's services and the window around it (the tray icon uses the
// window's pop-up menu), its
// Help menu commands (pages in the interface language, the version check, the
// mail to the maker, the about box) and the tray menu's commands.
std::unique_ptr<SystemWindow> makeSystemWindow(
    MainWindow &window, StatusDisplay &status, ClipboardFeature &clipboard, ProgramShell &shell);
std::unique_ptr<SystemController> makeSystemController(
    const DocumentServices &services, MainWindow &window, SystemWindow &around);
void addSystemCommands(CommandTable &commands, SystemController &system);

// The program file the autostart and association entries run: the start-up
// program beside this one or in the installation's bin folder.
QString startupProgramPath();

} // namespace Dravik::Gui
