#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class PlayerWindow;

// What the speech tools need of the main window.
struct SpeechToolsHost
{
    // Owner of dialogs and the player window.
    std::function<QWidget *()> owner;
    // Opens a web page through the desktop (maximised, or translated into the interface language).
    std::function<void(const QString &address)> openPage;
    // The program's home page, ending in "/".
    std::function<QString()> homePage;
};

// The Tools commands of the speech subsystem: encoding WAV to MP3, decoding
// MP3 to WAV, the built-in player, the two download pages and refreshing the
// exchange rates. Progress and results reach the status line through the
// component's Progress events; errors through its message box.
class SpeechTools : public QObject
{
    Q_OBJECT

public:
    enum Command {
        EncodeWav = 4,
        DecodeMp3 = 5,
        ShowPlayer = 6,
        PlayerDownload = 7,
        RefreshRates = 9,
        ComponentDownload = 10,
    };

    SpeechTools(Zelmar::ZelmarTranslator &component, SpeechToolsHost host, QObject *parent = nullptr);
    ~SpeechTools() override;

    static bool handles(int toolsIndex);
    // The download page of the player (7) or of the component (10) under the home page.
    static QString downloadPage(const QString &home, int toolsIndex);

    // Runs a Tools command; indexes it does not handle do nothing.
    void command(int toolsIndex);
    // Whether a conversion or a refresh is under way (the menu items then wait).
    bool busy() const { return m_busy; }
    // The player window, once opened.
    PlayerWindow *player() const { return m_player; }

private:
    void openPlayer(QObject *owner);

    Zelmar::ZelmarTranslator &m_component;
    SpeechToolsHost m_host;
    QPointer<PlayerWindow> m_player;
    bool m_busy = false;
};

} // namespace Dravik::Gui
