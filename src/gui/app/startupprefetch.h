#pragma once

#include <QStringList>

#include <thread>

namespace Dravik::Gui {

// Work the window's first paint needs that does not have to run on the
// window's thread, started before the application object so that it runs
// while the display connection is made: the font configuration is read,
// the system code page's converter is made, the component's texts are
// parsed and the splash's background and the window's pictures (flags,
// toolbar, indicators) are decoded into the picture cache. It is usually
// done before the display connection is made.
class StartupPrefetch
{
public:
    StartupPrefetch();
    ~StartupPrefetch();
    StartupPrefetch(const StartupPrefetch &) = delete;
    StartupPrefetch &operator=(const StartupPrefetch &) = delete;

    // Waits until the work is done. The window's start-up calls it before it
    // goes on: the start-up starts other programs (the session bus is looked
    // for through a helper), and a program forked while this thread holds a
    // lock of a replaced allocator (a sanitizer's) can hang before it runs.
    void finish();

    // The pictures the main window shows as it opens, by id.
    static QStringList windowPictureIds();

private:
    void run();

    std::thread m_thread;
};

} // namespace Dravik::Gui
