/*
 * A player window that decodes a file whole into m_audio when it is opened, then on play queues
 * all its samples in the PcmPlayer and drives it with pause, resume, stop and seek. Positions are
 * kept in milliseconds in the window and in sample frames in the player, converted through the
 * audio's sample rate. While the player is inactive, a chosen position waits in m_stoppedAtMs for
 * the next play. The slider and the time label follow the player's position signal, except while
 * the user drags the slider.
 */
#include "speech/playerwindow.h"

#include "engine/zelmartranslator.h"
#include "system/files.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <unistd.h>

namespace Dravik::Gui {

namespace {

QString clockText(qint64 ms)
{
    // Example: 125300 ms is 125 seconds, shown as "2:05".
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

PlayerWindow::PlayerWindow(Zelmar::ZelmarTranslator &component, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_component(component)
{
    setWindowTitle(QStringLiteral("Player"));
    // Closing only hides the window, so it keeps its file and its player for the next show.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_player.setKeepPlayed(true);

    m_name = new QLabel(QStringLiteral("No file"), this);
    m_time = new QLabel(clockText(0) + QStringLiteral(" / ") + clockText(0), this);
    m_open = new QPushButton(QStringLiteral("Open..."), this);
    m_play = new QPushButton(QStringLiteral("Play"), this);
    m_pause = new QPushButton(QStringLiteral("Pause"), this);
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_position = new QSlider(Qt::Horizontal, this);
    // The range stays empty until a file is opened and its duration known.
    m_position->setRange(0, 0);
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setRange(0, 100);
    m_volume->setValue(100);
    m_volume->setToolTip(QStringLiteral("Volume"));

    auto *buttons = new QHBoxLayout;
    for (QWidget *w : { static_cast<QWidget *>(m_open), static_cast<QWidget *>(m_play),
             static_cast<QWidget *>(m_pause), static_cast<QWidget *>(m_stop) })
        buttons->addWidget(w);
    buttons->addWidget(new QLabel(QStringLiteral("Volume"), this));
    buttons->addWidget(m_volume);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_position);
    layout->addWidget(m_time);
    layout->addLayout(buttons);

    connect(m_open, &QPushButton::clicked, this, &PlayerWindow::chooseFile);
    connect(m_play, &QPushButton::clicked, this, &PlayerWindow::play);
    connect(m_pause, &QPushButton::clicked, this, &PlayerWindow::pause);
    connect(m_stop, &QPushButton::clicked, this, &PlayerWindow::stop);
    connect(m_volume, &QSlider::valueChanged, this, &PlayerWindow::setVolume);
    // While the handle is dragged, position updates leave the slider alone and the seek waits for
    // the release.
    connect(m_position, &QSlider::sliderPressed, this, [this] { m_dragging = true; });
    connect(m_position, &QSlider::sliderReleased, this, [this] {
        m_dragging = false;
        seekMs(m_position->value());
    });
    connect(m_position, &QSlider::actionTriggered, this, [this](int action) {
        // Clicks and keys on the slider (not drags) move the playing at once.
        if (action != QAbstractSlider::SliderMove && !m_dragging)
            seekMs(m_position->sliderPosition());
    });
    connect(&m_player, &Zelmar::PcmPlayer::positionChanged, this,
        [this](qint64 frame) { showPosition(frame * 1000 / m_audio.format.sampleRate); });
    // At the end of the playing the window goes back to the start, so the next play begins at 0.
    connect(&m_player, &Zelmar::PcmPlayer::finished, this, [this] {
        m_stoppedAtMs = 0;
        showPosition(0);
        updateButtons();
    });
    updateButtons();
}

void PlayerWindow::chooseFile()
{
    const QStringList filters { QStringLiteral("Sound files (*.mp3 *.wav *.MP3 *.WAV)"),
        QStringLiteral("All files (*)") };
    // The dialog opens in the component's document folder for the first file, afterwards in the
    // folder of the current file.
    const QString folder = m_path.isEmpty() ? m_component.DocFolder() : QFileInfo(m_path).absolutePath();
    const QString path
        = m_component.ShowOpen(this, filters, QStringLiteral("Open a sound file"), folder, QString());
    // A file that is chosen and opened plays at once.
    if (!path.isEmpty() && openFile(path))
        play();
}

bool PlayerWindow::openFile(const QString &path)
{
    // Any RIFF file is read as WAV, everything else as MP3, whatever its
    // extension says. Only a regular file is opened: a FIFO would wait for a
    // writer and a device would never end.
    const Result<int> fd = System::openRegularFile(path);
    if (!fd) {
        m_component.UniMsgBox(fd.errorMessage(), Zelmar::MsgBox::Stop);
        return false;
    }
    QFile probe;
    bool riff = false;
    // The descriptor only checks that the file is regular and reads its first bytes;
    // AutoCloseHandle hands it to the QFile, and when the QFile cannot take it, it is closed by
    // hand. Decoding opens the file again by path.
    if (probe.open(*fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        riff = probe.read(4) == "RIFF";
        probe.close();
    } else {
        ::close(*fd);
    }
    Result<Zelmar::Mp3Codec::Audio> audio
        = riff ? Zelmar::Mp3Codec::readWavFile(path) : Zelmar::Mp3Codec::decodeMp3File(path);
    if (!audio) {
        m_component.UniMsgBox(audio.errorMessage(), Zelmar::MsgBox::Stop);
        return false;
    }
    // The current playing is stopped only after the new file decoded, so a failed open leaves the
    // old file loaded and playing.
    m_player.stop();
    m_audio = std::move(audio).value();
    m_path = path;
    m_stoppedAtMs = 0;
    m_name->setText(QFileInfo(path).fileName());
    m_position->setRange(0, int(m_audio.durationMs()));
    showPosition(0);
    updateButtons();
    return true;
}

void PlayerWindow::play()
{
    if (m_path.isEmpty())
        return;
    // An active player, which here means a paused one, resumes where it was; otherwise all samples
    // are queued from the start and the input is closed.
    if (m_player.isActive()) {
        m_player.resume();
    } else {
        m_player.start(m_audio.format, true);
        // The slider's percent becomes a gain from 0 to 1.
        m_player.setVolume(m_volume->value() / 100.0);
        m_player.append(m_audio.samples);
        m_player.endOfInput();
        // A position chosen while stopped is applied after the samples are queued: 1500 ms at
        // 44100 Hz seeks to frame 66150.
        if (m_stoppedAtMs > 0)
            m_player.seek(m_stoppedAtMs * m_audio.format.sampleRate / 1000);
    }
    updateButtons();
}

void PlayerWindow::pause()
{
    m_player.pause();
    updateButtons();
}

void PlayerWindow::stop()
{
    m_player.stop();
    m_stoppedAtMs = 0;
    showPosition(0);
    updateButtons();
}

void PlayerWindow::seekMs(qint64 ms)
{
    // Positions are clamped to 0 through the duration.
    ms = qBound<qint64>(0, ms, durationMs());
    if (m_player.isActive())
        m_player.seek(ms * m_audio.format.sampleRate / 1000);
    else
        m_stoppedAtMs = ms;
    showPosition(ms);
}

void PlayerWindow::setVolume(int percent)
{
    // Moving the slider signals back into this method once with equal values, which then just sets
    // the gain; a call from the slider itself skips the move.
    if (m_volume->value() != percent)
        m_volume->setValue(percent);
    m_player.setVolume(percent / 100.0);
}

qint64 PlayerWindow::positionMs() const
{
    // While active the player's own played time counts; otherwise the remembered stop position.
    if (m_player.isActive())
        return m_player.playedMs();
    return m_stoppedAtMs;
}

void PlayerWindow::showPosition(qint64 ms)
{
    // The label is always updated, the slider only when it is not being dragged, so the handle
    // does not jump under the user.
    if (!m_dragging)
        m_position->setValue(int(ms));
    m_time->setText(clockText(ms) + QStringLiteral(" / ") + clockText(durationMs()));
}

void PlayerWindow::updateButtons()
{
    const bool loaded = !m_path.isEmpty();
    // Play is enabled for a loaded file whenever it is not playing, paused included; Stop whenever
    // the player is active, paused or not.
    m_play->setEnabled(loaded && !isPlaying());
    m_pause->setEnabled(isPlaying());
    m_stop->setEnabled(m_player.isActive());
    m_position->setEnabled(loaded);
}

} // namespace Dravik::Gui
