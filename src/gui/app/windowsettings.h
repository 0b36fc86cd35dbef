#pragma once

#include "app/appstate.h"
#include "settings/settingsstate.h"

#include <QString>

namespace Dravik::Gui {

class MainWindow;

// The stored settings as the window takes them at start: the state values,
// the document's codings, the text boxes' font and the window's size.
void applyStartSettings(const Settings::SettingsState &stored, const QString &settingsFile,
    Settings::SettingsState &settings, Document &document, MainWindow &window);

// The settings as the exit writes them: the state with the window's place.
Settings::SettingsState currentSettings(
    const Settings::SettingsState &settings, const Document &document, const MainWindow &window);

// Writes the current settings and the window's size; errors are not reported.
void saveWindowSettings(const QString &settingsFile, const Settings::SettingsState &settings,
    const Document &document, const MainWindow &window);

} // namespace Dravik::Gui
