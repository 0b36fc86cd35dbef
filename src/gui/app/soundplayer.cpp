/*
 * Plays named WAV sounds by fetching their bytes through the supplied callback, writing each one
 * once to a temporary folder and keeping one QSoundEffect per name for later calls. play gives up
 * at once when there is no audio output. wavLengthMs reads the RIFF header to set the time limit
 * for a waited play, which runs a local event loop until the sound stops or that limit passes. The
 * destructor frees the cached effects and the folder.
 */
#include "app/soundplayer.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

namespace Dravik::Gui {

SoundPlayer::SoundPlayer(SoundBytes bytes, QObject *parent)
    : QObject(parent)
    , m_bytes(std::move(bytes))
{
}

SoundPlayer::~SoundPlayer()
{
    qDeleteAll(m_effects);
    delete m_folder;
}

bool SoundPlayer::hasOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

int SoundPlayer::wavLengthMs(const QByteArray &wav)
{
    // Anything shorter than a 44-byte header, or not marked RIFF/WAVE, gives 0.
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return 0;
    // Walk the chunks for the byte rate (fmt) and the size of the samples (data).
    qint64 byteRate = 0;
    qint64 dataSize = 0;
    // Chunks begin after the 12-byte RIFF header, and each has a 4-byte id followed by a 4-byte
    // little-endian size.
    int pos = 12;
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        if (id == "fmt " && pos + 16 <= wav.size())
            byteRate = qFromLittleEndian<quint32>(wav.constData() + pos + 16);
        else if (id == "data")
            dataSize = size;
        // Chunk bodies are padded to an even length, so an odd size skips one more byte.
        pos += 8 + int(size) + int(size & 1);
    }
    if (byteRate <= 0)
        return 0;
    // For example, 88200 data bytes at 44100 bytes per second give 2000 ms.
    return int(dataSize * 1000 / byteRate);
}

bool SoundPlayer::play(const QString &name, bool wait)
{
    if (!hasOutput())
        return false;
    QSoundEffect *effect = m_effects.value(name);
    if (!effect) {
        const QByteArray wav = m_bytes ? m_bytes(name) : QByteArray();
        if (wav.isEmpty())
            return false;
        if (!m_folder)
            m_folder = new QTemporaryDir;
        const QString path = m_folder->filePath(name + QLatin1String(".wav"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
            return false;
        file.close();
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(path));
        effect->setProperty("lengthMs", wavLengthMs(wav));
        m_effects.insert(name, effect);
    }
    // A sound of this name that is still playing is left alone, and the call reports false.
    if (effect->isPlaying())
        return false;
    effect->play();
    if (wait) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(effect, &QSoundEffect::playingChanged, &loop, [&loop, effect] {
            if (!effect->isPlaying())
                loop.quit();
        });
        // The limit is the sound's length plus one second, so a playingChanged that never comes
        // cannot hang the caller.
        limit.start(effect->property("lengthMs").toInt() + 1000);
        // User input is held back while waiting, but other events still run.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

} // namespace Dravik::Gui
