/*
 * Sends the Tools menu indexes 4, 5, 6 and 9 to the component's MP3 tools or its currency service,
 * and keeps one player window that is made on first use. The constructor registers openPlayer as
 * the MP3 tools' player opener. The destructor clears that opener before it deletes the player, so
 * the component holds no callback into a destroyed object. command marks the object busy for as
 * long as one call runs.
 */
#include "speech/speechtools.h"

#include "engine/zelmartranslator.h"
#include "speech/playerwindow.h"

#include <QWidget>

namespace Dravik::Gui {

SpeechTools::SpeechTools(Zelmar::ZelmarTranslator &component, QWidget *owner, QObject *parent)
    : QObject(parent)
    , m_component(component)
    , m_owner(owner)
{
    // The opener receives the owner the MP3 tools pass in. That owner becomes the parent of the
    // player window when the window is first made.
    m_component.mp3Tools().setPlayerOpener([this](QObject *owner) { openPlayer(owner); });
}

SpeechTools::~SpeechTools()
{
    m_component.mp3Tools().setPlayerOpener(nullptr);
    delete m_player;
}

bool SpeechTools::handles(int toolsIndex)
{
    switch (toolsIndex) {
    case EncodeWav:
    case DecodeMp3:
    case ShowPlayer:
    case RefreshRates:
        return true;
    default:
        return false;
    }
}

void SpeechTools::command(int toolsIndex)
{
    // A command that arrives while another is still running is dropped. This includes one
    // re-entered from inside a conversion's dialog.
    if (m_busy)
        return;
    // m_owner is a QPointer, so this is null once the owner window has been destroyed.
    QWidget *owner = m_owner;
    m_busy = true;
    switch (toolsIndex) {
    case EncodeWav:
        m_component.mp3Tools().EncodeWav(QString(), owner);
        break;
    case DecodeMp3:
        m_component.mp3Tools().DecodeMp3(QString(), owner);
        break;
    case ShowPlayer:
        m_component.mp3Tools().ShowPlayer(owner);
        break;
    case RefreshRates:
        m_component.currency().RefreshRates();
        break;
    default:
        break;
    }
    m_busy = false;
}

PlayerWindow *SpeechTools::player() const
{
    return m_player.data();
}

void SpeechTools::openPlayer(QObject *owner)
{
    if (!m_player) {
        m_player = new PlayerWindow(m_component, qobject_cast<QWidget *>(owner));
        // Closing only hides the window. The QPointer keeps it for the next openPlayer, which
        // shows and raises the same window again.
        m_player->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    m_player->show();
    m_player->raise();
    m_player->activateWindow();
}

} // namespace Dravik::Gui
