// The sound player's audio side, built as a module that the program loads on
// the first sound: Qt Multimedia and the audio stack behind it (PulseAudio and
// its codecs) then cost nothing at start-up.
#include <QAudioDevice>
#include <QEventLoop>
#include <QHash>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

QHash<QString, QSoundEffect *> &effects()
{
    static QHash<QString, QSoundEffect *> cache;
    return cache;
}

} // namespace

extern "C" Q_DECL_EXPORT int dravikSoundHasOutput()
{
    return QMediaDevices::audioOutputs().isEmpty() ? 0 : 1;
}

// Plays a WAV file. A sound of that file still playing is not cut off. With
// waitLimitMs above 0 it returns when the sound has ended or after that many
// milliseconds. Returns 1 when the sound was started.
extern "C" Q_DECL_EXPORT int dravikSoundPlay(const char *path, int waitLimitMs)
{
    const QString file = QString::fromUtf8(path);
    QSoundEffect *effect = effects().value(file);
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(file));
        effects().insert(file, effect);
    }
    if (effect->isPlaying())
        return 0;
    effect->play();
    if (waitLimitMs > 0) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(effect, &QSoundEffect::playingChanged, &loop, [&loop, effect] {
            if (!effect->isPlaying())
                loop.quit();
        });
        limit.start(waitLimitMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return 1;
}
