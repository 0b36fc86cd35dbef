#pragma once

#include "util/result.h"

#include <QObject>
#include <QSet>

#include <functional>

class QSocketNotifier;

namespace Dravik::Gui {

// Watches the F9 key in every program of the X11 session without taking it
// from them: an X RECORD context on device key events, enabled on a second
// connection of its own whose socket sits on a QSocketNotifier. It needs only
// DISPLAY, not Qt's xcb platform. X11 cannot tell a synthesised key from a
// typed one, so both count.
class GlobalKeyObserver : public QObject
{
    Q_OBJECT

public:
    explicit GlobalKeyObserver(QObject *parent = nullptr);
    ~GlobalKeyObserver() override;

    // Connects to the X server and starts observing. Fails (Unsupported) when
    // there is no X11 display or it lacks the RECORD extension.
    Status install();
    void remove();
    bool installed() const { return m_data != nullptr; }

    // While it returns true, key releases are ignored (a clipboard translation runs).
    std::function<bool()> suspended;

    // Test support: the keycode of F9 on the observed display.
    int f9Keycode() const { return m_f9; }

signals:
    // F9 was released and no Alt key was down while it was (Shift and Ctrl
    // may be held).
    // Queued, so the receiver never runs inside the X reply processing.
    void f9Released();

private:
    friend struct RecordCallback;
    void onKeyEvent(int type, int keycode);
    void processReplies();

    void *m_control = nullptr; // Display*
    void *m_data = nullptr; // Display*
    unsigned long m_context = 0;
    QSocketNotifier *m_notifier = nullptr;
    int m_f9 = 0;
    QSet<int> m_altKeys;
    QSet<int> m_held;
    bool m_pending = false;
    bool m_altWithF9 = false;
};

} // namespace Dravik::Gui
