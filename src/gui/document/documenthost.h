#pragma once

#include "localisation/commandcatalog.h"
#include "services/appstate.h"
#include "settings/options.h"
#include "settings/settingsstate.h"

#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace Dravik::Translation {
class LanguageTable;
}
namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class UniLabel;
class UniText;

// What the document side needs of the program around it: the state it reads
// and changes (as values), the component, and a few services of the window.
// The document, folder-job, language and status controllers share one host.
struct DocumentHost
{
    Zelmar::ZelmarTranslator *component = nullptr;
    AppState *app = nullptr;
    Document *document = nullptr;
    Settings::SettingsState *settings = nullptr;
    const Translation::LanguageTable *languages = nullptr;
    // Owner of the dialogs and message boxes.
    QWidget *window = nullptr;

    std::function<QString()> settingsFile {};
    std::function<QString(int n)> messageText {};
    // A command's caption as its item shows it, without its shortcut text and access key.
    std::function<QString(Localisation::CommandId command)> caption {};
    std::function<void(const QString &name)> playSound {};
    // Menus, toolbar, indicators and title follow the state (FixMnu).
    std::function<void()> refresh {};
    // Shows the main window when it is hidden or minimised.
    std::function<void()> showMainWindow {};
    // Opens a file, folder or page on the desktop; the user is told when that fails.
    std::function<bool(const QUrl &url)> openOnDesktop {};
    // Writes the settings as they are now.
    std::function<void()> saveSettings {};
    // The clipboard holds text (as the main timer last saw it).
    std::function<bool()> clipboardHasText {};
    // A message the next start shows once (what was done before a power-off).
    std::function<void(const QString &note)> leaveStartupNote {};

    bool option(Settings::Option k) const { return settings && settings->options[k]; }
    int saveCodePage() const { return Settings::saveCodePage(document->coding); }
    bool busy() const { return app->translationRunning; }
};

// The widgets the document is shown in.
struct DocumentView
{
    UniText *source = nullptr;
    UniText *translation = nullptr;
    // Shortened paths above the boxes.
    UniLabel *sourcePath = nullptr;
    UniLabel *translationPath = nullptr;

    UniText *box(int k) const { return k == 2 ? translation : source; }
    UniLabel *pathLabel(int k) const { return k == 2 ? translationPath : sourcePath; }
};

} // namespace Dravik::Gui
