#pragma once

#include "services/appstate.h"
#include "services/settingsstore.h"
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

// The main window's place as the stored settings take it.
class MainWindowPlace : public WindowPlace
{
public:
    explicit MainWindowPlace(const MainWindow &window)
        : m_window(window)
    {
    }
    QPoint storedPosition() const override;
    int storedState() const override;
    QSize storedSize() const override;

private:
    const MainWindow &m_window;
};

} // namespace Dravik::Gui
