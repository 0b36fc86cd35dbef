#pragma once

#include "settings/settingsstate.h"

#include <QString>

#include <functional>

namespace Dravik::Gui {

class SoundPlayer;

// The program's short sounds and the beep; the sounds are silent while the option "No sounds" is on or
// before the player exists.
class Sounds
{
public:
    // beep: the system beep; none is the desktop's.
    explicit Sounds(const Settings::SettingsState &settings, std::function<void()> beep = {});

    void setPlayer(SoundPlayer *player) { m_player = player; }
    // wait: returns when the sound has ended.
    void play(const QString &name, bool wait = false);
    void beep();

private:
    const Settings::SettingsState &m_settings;
    SoundPlayer *m_player = nullptr;
    std::function<void()> m_beep;
};

} // namespace Dravik::Gui
