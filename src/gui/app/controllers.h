#pragma once

#include "document/documenthost.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class QAction;

namespace Dravik::Gui {

class ClipboardFeature;
class CommandTable;
class DocumentController;
class EditingController;
class FolderJobController;
class LanguagePanel;
class MainController;
class MainWindow;
class OptionsController;
class SpeechController;
class SpeechTools;
class StatusDisplay;
class SystemController;
class ToolbarController;

// The subsystems' controllers of the main window, made from one host and the
// window's widgets, each with its commands in the command table. They go
// before the window does.
struct Controllers
{
    // What the controllers ask of the program beyond the host.
    struct Hooks
    {
        std::function<void()> refreshInterface;
        std::function<void()> sizeWindow;
        // "Translate the clipboard text" can run (as the main timer last saw it).
        std::function<bool()> clipboardAvailable;
        // Caption of menu text entry n of the current interface texts.
        std::function<QString(int entry)> menuText;
        QString appVersion;
        QString appTitle;
        // The tip line shows a message of another part for ten ticks.
        std::function<void()> pauseTips;
        // The system beep (a disabled speech item's key); null: the desktop's.
        std::function<void()> beep;
        // Language menu items out of the engine's reach get their look and tooltip.
        std::function<void(const QHash<QAction *, QString> &tooltips)> markLanguageItems;
    };

    Controllers(const DocumentHost &host, MainWindow &window, const Hooks &hooks);
    ~Controllers();

    std::unique_ptr<CommandTable> commands;
    std::unique_ptr<StatusDisplay> status;
    std::unique_ptr<DocumentController> documents;
    std::unique_ptr<FolderJobController> folderJobs;
    std::unique_ptr<LanguagePanel> languages;
    std::unique_ptr<OptionsController> options;
    std::unique_ptr<ToolbarController> toolbar;
    std::unique_ptr<ClipboardFeature> clipboard;
    std::unique_ptr<EditingController> editing;
    std::unique_ptr<SpeechController> speech;
    std::unique_ptr<SpeechTools> speechTools;
    std::unique_ptr<SystemController> system;
};

// The host the controllers share, made from the main controller's state and services.
DocumentHost hostOf(MainController &main);

} // namespace Dravik::Gui
