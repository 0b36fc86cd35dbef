#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QSoundEffect;
class QTemporaryDir;

namespace Dravik::Gui {

// Plays the component's short WAV sounds without blocking the interface.
// With no audio output the sounds are skipped in silence; waiting for a
// sound has a time limit, so nothing can hang on a sound that never ends.
class SoundPlayer : public QObject {
    Q_OBJECT

public:
    using SoundBytes = std::function<QByteArray(const QString &name)>;

    explicit SoundPlayer(SoundBytes bytes, QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Plays a named sound. wait: returns when it has ended (or after its
    // length and a second more). A sound of that name still playing is not
    // cut off; an unknown name plays nothing. Returns whether it was played.
    bool play(const QString &name, bool wait);

    // Whether there is an audio output to play to.
    static bool hasOutput();

    // Length in milliseconds of a PCM WAV, 0 when the header cannot be read.
    static int wavLengthMs(const QByteArray &wav);

private:
    SoundBytes m_bytes;
    QTemporaryDir *m_folder = nullptr;
    QHash<QString, QSoundEffect *> m_effects;
};

} // namespace Dravik::Gui
