#pragma once

#include "services/appstate.h"

#include <QObject>

namespace Dravik::Gui {

// The program's run state as the window's parts share it: the state values,
// and the one place that marks the window busy while a translation or another
// job holds it. Whatever follows the busy state (the text boxes, the menus)
// listens to the signals.
class RunState : public QObject
{
    Q_OBJECT

public:
    explicit RunState(AppState &app, QObject *parent = nullptr);
    // A wait pointer still shown is taken back.
    ~RunState() override;

    AppState &app() { return m_app; }
    const AppState &app() const { return m_app; }
    // A document, folder, clipboard or interface translation, or a reading aloud, runs.
    bool busy() const { return m_app.translationRunning; }

    // Starts or ends a busy time: sets the flag and the wait pointer, then
    // tells the text boxes and the menus.
    void setBusy(bool on);
    // The wait pointer alone (a reading aloud shows it while its engine starts).
    void setBusyPointer(bool on);
    // Menus, toolbar, indicators and title follow the state.
    void refresh() { emit refreshRequested(); }

    // The window is busy for the life of the scope.
    class BusyScope
    {
    public:
        explicit BusyScope(RunState &state)
            : m_state(state)
        {
            m_state.setBusy(true);
        }
        ~BusyScope() { m_state.setBusy(false); }
        BusyScope(const BusyScope &) = delete;
        BusyScope &operator=(const BusyScope &) = delete;

    private:
        RunState &m_state;
    };

signals:
    void busyChanged(bool busy);
    void refreshRequested();

private:
    AppState &m_app;
    bool m_pointerBusy = false;
};

} // namespace Dravik::Gui
