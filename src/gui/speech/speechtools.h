#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class PlayerWindow;

// The Tools commands of the speech subsystem: encoding WAV to MP3, decoding
// MP3 to WAV, the built-in player and refreshing the exchange rates. Progress and results reach the status
// line through the component's Progress events; errors through its message box.
class SpeechTools : public QObject
{
    Q_OBJECT

public:
    enum Command {
        EncodeWav = 4,
        DecodeMp3 = 5,
        ShowPlayer = 6,
        RefreshRates = 9,
    };

    // owner: the window that owns the dialogs and the player window.
    SpeechTools(Zelmar::ZelmarTranslator &component, QWidget *owner, QObject *parent = nullptr);
    ~SpeechTools() override;

    static bool handles(int toolsIndex);

    // Runs a Tools command; indexes it does not handle do nothing.
    void command(int toolsIndex);
    // Whether a conversion or a refresh is under way (the menu items then wait).
    bool busy() const { return m_busy; }
    // The player window, once opened.
    PlayerWindow *player() const;

private:
    void openPlayer(QObject *owner);

    Zelmar::ZelmarTranslator &m_component;
    QPointer<QWidget> m_owner;
    QPointer<PlayerWindow> m_player;
    bool m_busy = false;
};

} // namespace Dravik::Gui
