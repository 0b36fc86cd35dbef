/*
 * Fetches each named sound's WAV bytes through the callback, writes them once into a temporary
 * folder, and passes the file path to the play function of a sound module. The module is a shared
 * library found on first use, beside the program, in a lib folder above it, or at a build-time
 * path. Its two entry points are resolved together, and the outcome of the search is remembered,
 * so a missing module costs one search and then every sound is skipped.
 */
#include "services/soundplayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtEndian>

namespace Dravik::Gui {

SoundPlayer::SoundPlayer(SoundBytes bytes, QObject *parent)
    : QObject(parent)
    , m_bytes(std::move(bytes))
{
}

SoundPlayer::~SoundPlayer()
{
    // The module stays loaded: its sound effects live until the program ends.
    delete m_module;
    delete m_folder;
}

bool SoundPlayer::loadModule()
{
    // The search runs once; later calls answer from whether play was resolved.
    if (m_moduleTried)
        return m_play != nullptr;
    m_moduleTried = true;
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates {
        appDir + QStringLiteral("/libdravik_sound.so"),
        appDir + QStringLiteral("/../lib/dravik/libdravik_sound.so"),
#ifdef DRAVIK_SOUND_MODULE
        QStringLiteral(DRAVIK_SOUND_MODULE),
#endif
    };
    for (const QString &candidate : candidates) {
        if (!QFileInfo::exists(candidate))
            continue;
        auto *module = new QLibrary(candidate);
        module->setLoadHints(QLibrary::PreventUnloadHint);
        m_hasOutput = reinterpret_cast<HasOutput>(module->resolve("dravikSoundHasOutput"));
        m_play = reinterpret_cast<Play>(module->resolve("dravikSoundPlay"));
        // A candidate lacking either entry point is dropped with both pointers reset, and the next
        // candidate is tried.
        if (m_hasOutput && m_play) {
            m_module = module;
            return true;
        }
        m_hasOutput = nullptr;
        m_play = nullptr;
        delete module;
    }
    return false;
}

bool SoundPlayer::hasOutput()
{
    return loadModule() && m_hasOutput() != 0;
}

int SoundPlayer::wavLengthMs(const QByteArray &wav)
{
    // Anything shorter than a canonical 44-byte header, or not tagged RIFF and WAVE, gives 0.
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return 0;
    // Walk the chunks for the byte rate (fmt) and the size of the samples (data).
    qint64 byteRate = 0;
    qint64 dataSize = 0;
    int pos = 12;
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        // The byte rate lies 8 bytes into the fmt body, at chunk start plus 16.
        if (id == "fmt " && pos + 16 <= wav.size())
            byteRate = qFromLittleEndian<quint32>(wav.constData() + pos + 16);
        else if (id == "data")
            dataSize = size;
        // RIFF chunks are padded to an even length, so an odd size skips one more byte.
        pos += 8 + int(size) + int(size & 1);
    }
    if (byteRate <= 0)
        return 0;
    // Example: 88200 data bytes at 44100 bytes per second gives 2000 ms; a file without a fmt
    // chunk gives 0.
    return int(dataSize * 1000 / byteRate);
}

bool SoundPlayer::play(const QString &name, bool wait)
{
    if (!hasOutput())
        return false;
    // Each name is written to disk once; later plays reuse the cached path and length.
    if (!m_files.contains(name)) {
        const QByteArray wav = m_bytes ? m_bytes(name) : QByteArray();
        if (wav.isEmpty())
            return false;
        // The temporary folder is created with the first sound and removed with the player.
        if (!m_folder)
            m_folder = new QTemporaryDir;
        const QString path = m_folder->filePath(name + QLatin1String(".wav"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
            return false;
        file.close();
        m_files.insert(name, { path, wavLengthMs(wav) });
    }
    const auto &[path, lengthMs] = m_files.value(name);
    // Waiting passes the sound's length plus one second as the module's limit, and 0 means no
    // wait: a 2000 ms sound waits at most 3000 ms.
    return m_play(QFile::encodeName(path).constData(), wait ? lengthMs + 1000 : 0) != 0;
}

} // namespace Dravik::Gui
