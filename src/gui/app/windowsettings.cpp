#include "app/windowsettings.h"

#include "app/mainwindow.h"
#include "controls/unitext.h"
#include "settings/ini.h"
#include "settings/settingsfile.h"

#include <algorithm>

namespace Dravik::Gui {

namespace Keys = Settings::Keys;

namespace {

// Positions and sizes are stored in twips.
constexpr int kTwipsPerPixel = 15;

} // namespace

void applyStartSettings(const Settings::SettingsState &stored, const QString &settingsFile,
    Settings::SettingsState &settings, Document &document, MainWindow &window)
{
    settings = stored;
    // Starting hidden needs the notification area; until it exists the window shows normally.
    settings.startHidden = false;
    settings.fontName = stored.fontName.isEmpty() ? QString(Settings::DefaultFontName) : stored.fontName;
    settings.fontSize = std::clamp(stored.fontSize, Settings::MinFontSize, Settings::MaxFontSize);
    document.coding = stored.code;
    document.codePage = stored.codePage;
    const auto pixels = [&settingsFile](const Settings::NumberSetting &key) {
        return Settings::iniRead(settingsFile, Settings::SettingsSection, key.key).toInt() / kTwipsPerPixel;
    };
    window.setTallClientSize(QSize(pixels(Keys::Width), pixels(Keys::Height)));
    for (int k = 1; k <= 2; ++k)
        window.box(k)->setFontFace(settings.fontName, settings.fontSize);
}

Settings::SettingsState currentSettings(
    const Settings::SettingsState &settings, const Document &document, const MainWindow &window)
{
    Settings::SettingsState state = settings;
    if (state.multiple && !state.multipleTargets.isEmpty())
        state.targetLanguage = state.multipleTargets.first();
    state.top = window.y() * kTwipsPerPixel;
    state.left = window.x() * kTwipsPerPixel;
    state.code = document.coding;
    state.codePage = document.codePage;
    state.windowState = window.isMinimized() ? 1 : window.isMaximized() ? 2 : 0;
    return state;
}

void saveWindowSettings(const QString &settingsFile, const Settings::SettingsState &settings,
    const Document &document, const MainWindow &window)
{
    if (!Settings::saveSettingsFile(settingsFile, currentSettings(settings, document, window)))
        return;
    const QSize size = window.tallClientSize();
    Settings::iniWrite(settingsFile, Settings::SettingsSection, Keys::Width.key,
        QString::number(size.width() * kTwipsPerPixel));
    Settings::iniWrite(settingsFile, Settings::SettingsSection, Keys::Height.key,
        QString::number(size.height() * kTwipsPerPixel));
}

} // namespace Dravik::Gui
