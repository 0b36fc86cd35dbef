#pragma once

namespace Dravik::Localisation {
class InterfaceTexts;
}

namespace Dravik::Gui {

class UniLabel;

// The tip line under the flags: a new tip every 13 ticks of the main timer.
// A message of its own in the line (set with a negative counter) stays until
// the counter is back at 0, and then the tip font returns.
class TipRotation
{
public:
    void tick(UniLabel &line, const Localisation::InterfaceTexts &texts);
    // Another part shows a message in the tip line for the next ten ticks.
    void showForeign() { m_tick = -10; }

private:
    int m_tick = 0;
    int m_next = 0;
    bool m_foreign = false;
};

} // namespace Dravik::Gui
