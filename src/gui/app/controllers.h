#pragma once

#include "app/optionscontroller.h"
#include "document/documentcontroller.h"

#include <memory>

namespace Dravik::Gui {

class ClipboardFeature;
class CommandTable;
class DocumentController;
class EditingController;
class EditingWindow;
class FolderJobController;
class LanguagePanel;
class MainWindow;
class SpeechController;
class SpeechTools;
class SpeechWindow;
class StatusDisplay;
class SystemController;
class SystemWindow;
class ToolbarController;

// The subsystems' controllers of the main window, made from the window's
// services and widgets, each with its commands in the command table. They go
// before the window does.
struct Controllers
{
    Controllers(const DocumentServices &services, MainWindow &window);
    ~Controllers();

    std::unique_ptr<CommandTable> commands;
    std::unique_ptr<StatusDisplay> status;
    std::unique_ptr<DocumentController> documents;
    std::unique_ptr<FolderJobController> folderJobs;
    std::unique_ptr<LanguagePanel> languages;
    std::unique_ptr<OptionsController::Effects> optionEffects;
    std::unique_ptr<OptionsController> options;
    std::unique_ptr<ToolbarController> toolbar;
    std::unique_ptr<ClipboardFeature> clipboard;
    // What the editing and speech sides ask of the window, made of the others.
    std::unique_ptr<EditingWindow> editingWindow;
    std::unique_ptr<SpeechWindow> speechWindow;
    std::unique_ptr<EditingController> editing;
    std::unique_ptr<SpeechController> speech;
    std::unique_ptr<SpeechTools> speechTools;
    std::unique_ptr<SystemWindow> systemWindow;
    std::unique_ptr<SystemController> system;
};

} // namespace Dravik::Gui
