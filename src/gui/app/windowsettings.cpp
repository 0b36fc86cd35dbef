/*
 * Applies stored settings to the window at start and works out the window placement that gets
 * saved. placeOnScreen moves a frame into the screen area it overlaps most. screenAreas lists the
 * areas with the primary screen first. MainWindowPlace reports the window's position, state and
 * size through the WindowPlace interface.
 */
#include "app/windowsettings.h"

#include "app/mainwindow.h"
#include "controls/unitext.h"
#include "settings/ini.h"
#include "settings/settingsfile.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace Dravik::Gui {

namespace Keys = Settings::Keys;

void applyStartSettings(const Settings::SettingsState &stored, const QString &settingsFile,
    Settings::SettingsState &settings, Document &document, MainWindow &window)
{
    settings = stored;
    // Starting hidden needs the notification area; until it exists the window shows normally.
    settings.startHidden = false;
    // An empty stored font name falls back to the default name, and the size is clamped to the
    // allowed range.
    settings.fontName = stored.fontName.isEmpty() ? QString(Settings::DefaultFontName) : stored.fontName;
    settings.fontSize = std::clamp(stored.fontSize, Settings::MinFontSize, Settings::MaxFontSize);
    document.coding = stored.code;
    document.codePage = stored.codePage;
    const auto pixels = [&settingsFile](const Settings::NumberSetting &key) {
        // Width and height are read straight from the settings file in twips and divided by
        // TwipsPerPixel. A missing or non-numeric value gives 0.
        return Settings::iniRead(settingsFile, Settings::SettingsSection, key.key).toInt() / TwipsPerPixel;
    };
    window.setTallClientSize(QSize(pixels(Keys::Width), pixels(Keys::Height)));
    for (int k = 1; k <= 2; ++k)
        window.box(k)->setFontFace(settings.fontName, settings.fontSize);
}

QPoint placeOnScreen(const QRect &frame, const QList<QRect> &areas)
{
    if (areas.isEmpty())
        return frame.topLeft();
    QRect area = areas.first();
    // best starts at -1, so the first area is kept even when no area overlaps. A later area
    // replaces it only with strictly more overlap.
    qint64 best = -1;
    for (const QRect &candidate : areas) {
        const QRect common = candidate.intersected(frame);
        const qint64 overlap = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (overlap > best) {
            best = overlap;
            area = candidate;
        }
    }
    QPoint pos = frame.topLeft();
    // For an area at 0,0 of 1920x1080 and a frame at x=1800 that is 400 wide, x becomes min(1800,
    // 1920-400) = 1520.
    pos.setX(qMin(pos.x(), area.right() + 1 - frame.width()));
    pos.setY(qMin(pos.y(), area.bottom() + 1 - frame.height()));
    // The top left corner (the title bar) wins over the rest.
    pos.setX(qMax(pos.x(), area.left()));
    pos.setY(qMax(pos.y(), area.top()));
    return pos;
}

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    }
    return areas;
}

QPoint MainWindowPlace::storedPosition() const
{
    // The place stored is one on a screen, whatever moved the window off it.
    return placeOnScreen(m_window.frameGeometry(), screenAreas());
}

int MainWindowPlace::storedState() const
{
    // Minimized is checked first, so a window that is both minimized and maximized reports 1.
    return m_window.isMinimized() ? 1 : m_window.isMaximized() ? 2 : 0;
}

QSize MainWindowPlace::storedSize() const
{
    return m_window.tallClientSize();
}

} // namespace Dravik::Gui
