#pragma once

#include "services/appstate.h"
#include "settings/options.h"
#include "settings/settingsstate.h"
#include "util/result.h"

#include <QPoint>
#include <QSize>
#include <QString>

namespace Dravik::Gui {

// Positions and sizes are stored in twips.
inline constexpr int TwipsPerPixel = 15;

// What the stored settings take from the main window when they are written.
class WindowPlace
{
public:
    virtual ~WindowPlace() = default;
    // The window's top-left corner, brought onto a screen.
    virtual QPoint storedPosition() const = 0;
    // 0 normal, 1 minimised, 2 maximised.
    virtual int storedState() const = 0;
    // The size the window is given back at the next start.
    virtual QSize storedSize() const = 0;
};

// The settings of the window side and their file: the one place that writes
// the settings file while the window runs.
class SettingsStore
{
public:
    SettingsStore(Settings::SettingsState &state, const Document &document);

    Settings::SettingsState &state() { return m_state; }
    const Settings::SettingsState &state() const { return m_state; }
    bool option(Settings::Option k) const { return m_state.options[k]; }
    const QString &file() const { return m_file; }
    void setFile(const QString &file) { m_file = file; }
    // The window whose place is stored with the settings; none stores the
    // state values alone.
    void setWindow(const WindowPlace *window) { m_window = window; }

    // The settings as save() writes them: the state with the document's
    // codings and the window's place.
    Settings::SettingsState current() const;
    // Writes the current settings and the window's size; errors are not reported.
    void save();
    // One value of the [Settings] section.
    QString read(const QString &key) const;
    Status write(const QString &key, const QString &value);

private:
    Settings::SettingsState &m_state;
    const Document &m_document;
    const WindowPlace *m_window = nullptr;
    QString m_file;
};

} // namespace Dravik::Gui
