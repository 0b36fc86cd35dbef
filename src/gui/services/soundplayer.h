#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QLibrary;
class QTemporaryDir;

namespace Dravik::Gui {

// Plays the component's short WAV sounds without blocking the interface.
// The audio side is a module loaded on the first sound; without the module or
// without an audio output the sounds are skipped in silence, and waiting for a
// sound has a time limit, so nothing can hang on a sound that never ends.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    using SoundBytes = std::function<QByteArray(const QString &name)>;

    explicit SoundPlayer(SoundBytes bytes, QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Plays a named sound. wait: returns when it has ended (or after its
    // length and a second more). A sound of that name still playing is not
    // cut off; an unknown name plays nothing. Returns whether it was played.
    bool play(const QString &name, bool wait);

    // Whether there is an audio output to play to (loads the audio module).
    bool hasOutput();

    // Length in milliseconds of a PCM WAV, 0 when the header cannot be read.
    static int wavLengthMs(const QByteArray &wav);

private:
    bool loadModule();

    using HasOutput = int (*)();
    using Play = int (*)(const char *path, int waitLimitMs);

    SoundBytes m_bytes;
    QTemporaryDir *m_folder = nullptr;
    QLibrary *m_module = nullptr;
    HasOutput m_hasOutput = nullptr;
    Play m_play = nullptr;
    bool m_moduleTried = false;
    QHash<QString, QPair<QString, int>> m_files; // name -> WAV file and its length
};

} // namespace Dravik::Gui
