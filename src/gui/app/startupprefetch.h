#pragma once

#include <QStringList>

#include <future>
#include <thread>

namespace Dravik::Gui {

// Work the window's first paint needs that does not have to run on the
// window's thread, started before the application object so that it runs
// while the display connection is made: the font configuration is read,
// the system code page's converter is made, the component's texts are
// parsed and the window's pictures (flags, toolbar, indicators) are decoded
// into the picture cache. Anything not ready when the window asks for it is
// simply done there.
class StartupPrefetch
{
public:
    StartupPrefetch();
    ~StartupPrefetch();
    StartupPrefetch(const StartupPrefetch &) = delete;
    StartupPrefetch &operator=(const StartupPrefetch &) = delete;

    // Waits until the font configuration is read: the window's first font
    // then starts from it instead of reading it a second time alongside.
    void waitForFonts();

    // The pictures the main window shows as it opens, by id.
    static QStringList windowPictureIds();

private:
    void run();

    std::promise<void> m_fontsRead;
    std::future<void> m_fontsReady;
    std::thread m_thread;
};

} // namespace Dravik::Gui
