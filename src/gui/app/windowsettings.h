#pragma once

#include "services/appstate.h"
#include "settings/settingsstate.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace Dravik::Gui {

class MainWindow;

// The stored settings as the window takes them at start: the state values,
// the document's codings, the text boxes' font and the window's size.
void applyStartSettings(const Settings::SettingsState &stored, const QString &settingsFile,
    Settings::SettingsState &settings, Document &document, MainWindow &window);

// Where a window whose frame is `frame` goes so that all of it that fits is on
// one of the screens' areas (the one it overlaps most, else the first): its
// title bar is never above or beside the screen.
QPoint placeOnScreen(const QRect &frame, const QList<QRect> &areas);

// The areas of the screens (without panels), the first screen's first.
QList<QRect> screenAreas();

// The settings as the exit writes them: the state with the window's place,
// brought onto a screen.
Settings::SettingsState currentSettings(
    const Settings::SettingsState &settings, const Document &document, const MainWindow &window);

// Writes the current settings and the window's size; errors are not reported.
void saveWindowSettings(const QString &settingsFile, const Settings::SettingsState &settings,
    const Document &document, const MainWindow &window);

} // namespace Dravik::Gui
