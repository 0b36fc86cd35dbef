/*
 * Keeps the shared busy flag in AppState and the application-wide wait pointer in step, then
 * signals the listeners to follow.
 */
#include "services/runstate.h"

#include <QApplication>

namespace Dravik::Gui {

RunState::RunState(AppState &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{
}

RunState::~RunState()
{
    setBusyPointer(false);
}

void RunState::setBusy(bool on)
{
    m_app.translationRunning = on;
    setBusyPointer(on);
    emit busyChanged(on);
    refresh();
}

void RunState::setBusyPointer(bool on)
{
    // Qt stacks override cursors, so only a real change pushes or pops one; repeated calls with
    // the same value would otherwise leave extra cursors on the stack.
    if (on == m_pointerBusy)
        return;
    m_pointerBusy = on;
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace Dravik::Gui
