/*
 * Sends sounds to the player unless the "No sounds" option is on or no player is set, and the beep
 * to the injected callback or else the desktop.
 */
#include "services/sounds.h"

#include "services/soundplayer.h"

#include <QApplication>

namespace Dravik::Gui {

Sounds::Sounds(const Settings::SettingsState &settings, std::function<void()> beep)
    : m_settings(settings)
    , m_beep(std::move(beep))
{
}

void Sounds::beep()
{
    if (m_beep)
        m_beep();
    else
        QApplication::beep();
}

void Sounds::play(const QString &name, bool wait)
{
    if (!m_settings.options[Settings::SoundsOff] && m_player)
        m_player->play(name, wait);
}

} // namespace Dravik::Gui
