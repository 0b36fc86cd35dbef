#pragma once

#include "util/result.h"

#include <QObject>
#include <QString>

#include <functional>

namespace Dravik::Zelmar {

class ZelmarTranslator;

// The component's MP3 tools: encoding a WAV file to MP3 (LAME), decoding an
// MP3 file to WAV (mpg123) and opening the player. The file is asked for
// through the component's interaction when none is given; the output goes
// beside it with the other extension, and an existing file there is replaced
// only when the user agrees. The work runs off the caller's thread while its
// event loop turns, with the component's Progress events; errors are told in
// the component's message box, naming the file, and returned.
class Mp3Tools
{
public:
    explicit Mp3Tools(ZelmarTranslator *component);

    // Cancelled when the user chose no file or kept an existing output.
    Status EncodeWav(const QString &wavPath = {}, QObject *owner = nullptr);
    Status DecodeMp3(const QString &mp3Path = {}, QObject *owner = nullptr);
    // Opens the player window through what the window side installed.
    Status ShowPlayer(QObject *owner = nullptr);
    void setPlayerOpener(std::function<void(QObject *owner)> opener) { m_openPlayer = std::move(opener); }

    bool isBusy() const { return m_busy; }
    // The file the last encoding or decoding wrote.
    QString lastOutput() const { return m_lastOutput; }

private:
    Status convert(bool encode, QString input, QObject *owner);

    ZelmarTranslator *m_component = nullptr;
    std::function<void(QObject *)> m_openPlayer;
    QString m_folder;
    QString m_lastOutput;
    bool m_busy = false;
};

// Runs work on a thread of its own and returns its result when it ends,
// turning the caller's event loop meanwhile.
Status runOffThread(const std::function<Status()> &work);

} // namespace Dravik::Zelmar
