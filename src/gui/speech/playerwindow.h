#pragma once

#include "engine/speech/mp3codec.h"
#include "engine/speech/pcmplayer.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

// The built-in player: opens an MP3 or WAV file, plays, pauses and stops it,
// with a position slider and a volume slider. The file is decoded whole when
// opened; damaged files are told in the component's message box with their
// name. Without an audio output it plays in silence at the file's pace.
class PlayerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PlayerWindow(Zelmar::ZelmarTranslator &component, QWidget *parent = nullptr);

    // Asks for a file through the component and opens it.
    void chooseFile();
    // Opens a file; false (after the message) when it cannot be played.
    bool openFile(const QString &path);
    void play();
    void pause();
    void stop();
    void seekMs(qint64 ms);
    void setVolume(int percent);

    QString fileName() const { return m_path; }
    qint64 durationMs() const { return m_audio.durationMs(); }
    qint64 positionMs() const;
    bool isPlaying() const { return m_player.isActive() && !m_player.isPaused(); }
    bool isPaused() const { return m_player.isActive() && m_player.isPaused(); }

    QPushButton *openButton() const { return m_open; }
    QPushButton *playButton() const { return m_play; }
    QPushButton *pauseButton() const { return m_pause; }
    QPushButton *stopButton() const { return m_stop; }
    QSlider *positionSlider() const { return m_position; }
    QSlider *volumeSlider() const { return m_volume; }
    QLabel *timeLabel() const { return m_time; }

private:
    void showPosition(qint64 ms);
    void updateButtons();

    Zelmar::ZelmarTranslator &m_component;
    Zelmar::PcmPlayer m_player;
    Zelmar::Mp3Codec::Audio m_audio;
    QString m_path;
    qint64 m_stoppedAtMs = 0;
    QLabel *m_name = nullptr;
    QLabel *m_time = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_stop = nullptr;
    QSlider *m_position = nullptr;
    QSlider *m_volume = nullptr;
    bool m_dragging = false;
};

} // namespace Dravik::Gui
