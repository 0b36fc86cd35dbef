/*
 * Runs WAV-to-MP3 encoding and MP3-to-WAV decoding for the component, writing the output beside
 * the input with the other extension. convert() gets the input (asking through the component's
 * open dialog when none is given), refuses an output that would be the input itself, and asks
 * before replacing an existing output. It then hands the codec call to runOffThread, which runs it
 * on a thread of its own while the caller's event loop keeps turning. Codec progress is posted
 * back to the component's thread as Progress signals, and failures are shown in the component's
 * message box and returned. m_busy rejects a second conversion started from inside that loop.
 */
#include "engine/speech/mp3tools.h"

#include "engine/speech/mp3codec.h"
#include "engine/zelmartranslator.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>

#include <atomic>
#include <thread>

namespace Dravik::Zelmar {

Status runOffThread(const std::function<Status()> &work)
{
    QEventLoop loop;
    // The thread is joined before this function returns, so capturing loop, guard and result by
    // reference stays valid for the worker's whole life.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    Status result = Done {};
    QObject guard;
    std::thread thread([&, finished] {
        result = work();
        finished->store(true);
        // The quit is posted to guard, an object of the calling thread, so it runs inside
        // loop.exec(). A quit posted between the check below and exec() is still delivered once
        // exec() processes its queued events.
        QMetaObject::invokeMethod(
            &guard, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    if (!finished->load())
        loop.exec();
    thread.join();
    return result;
}

Mp3Tools::Mp3Tools(ZelmarTranslator *component)
    : m_component(component)
{
}

Status Mp3Tools::EncodeWav(const QString &wavPath, QObject *owner)
{
    return convert(true, wavPath, owner);
}

Status Mp3Tools::DecodeMp3(const QString &mp3Path, QObject *owner)
{
    return convert(false, mp3Path, owner);
}

Status Mp3Tools::ShowPlayer(QObject *owner)
{
    if (!m_openPlayer)
        return makeError(Error::Unsupported, QStringLiteral("The player has no window here"));
    m_openPlayer(owner);
    return Done {};
}

Status Mp3Tools::convert(bool encode, QString input, QObject *owner)
{
    if (m_busy)
        return makeError(Error::Busy, QStringLiteral("A file is already being converted"));
    const QString title = encode ? QStringLiteral("Encode WAV to MP3") : QStringLiteral("Decode MP3 to WAV");
    if (input.isEmpty()) {
        const QStringList filters { encode ? QStringLiteral("WAV files (*.wav *.WAV)")
                                           : QStringLiteral("MP3 files (*.mp3 *.MP3)") };
        // The first dialog starts in the component's document folder; later ones start where the
        // last input was.
        const QString folder = m_folder.isEmpty() ? m_component->DocFolder() : m_folder;
        input = m_component->ShowOpen(owner, filters, title, folder, QString());
        if (input.isEmpty())
            return makeError(Error::Cancelled, QStringLiteral("No file was chosen"));
    }
    const QFileInfo source(input);
    // This is recorded even when the file turns out not to exist, so the next dialog opens in the
    // folder that was tried.
    m_folder = source.absolutePath();
    // completeBaseName keeps inner dots, so encoding C:/a/x.y.wav gives C:/a/x.y.mp3.
    const QString output = source.absolutePath() + QLatin1Char('/') + source.completeBaseName()
        + (encode ? QStringLiteral(".mp3") : QStringLiteral(".wav"));
    if (!source.isFile()) {
        const Error error
            = makeError(Error::NotFound, QStringLiteral("The file '%1' does not exist").arg(input));
        m_component->UniMsgBox(error.message, MsgBox::Stop);
        return error;
    }
    // This happens when the input already has the target extension, for example decoding a file
    // named talk.wav, whose output would also be talk.wav.
    if (QFileInfo(output).absoluteFilePath() == source.absoluteFilePath()) {
        const Error error
            = makeError(Error::InvalidArgument, QStringLiteral("'%1' would replace itself").arg(input));
        m_component->UniMsgBox(error.message, MsgBox::Stop);
        return error;
    }
    if (QFileInfo::exists(output)) {
        const int answer = m_component->UniMsgBox(
            QStringLiteral("The file '%1' already exists.\r\n\r\nDo you want to replace it?")
                .arg(QDir::toNativeSeparators(output)),
            MsgBox::YesNo | MsgBox::Exclamation | MsgBox::DefaultButton2);
        // DefaultButton2 makes No the default, and any answer but Yes keeps the existing file.
        if (answer != MsgBox::IdYes)
            return makeError(Error::Cancelled, QStringLiteral("The existing file was kept"));
    }

    // Busy is set only after every dialog has closed and is cleared once the worker has been
    // joined.
    m_busy = true;
    const QString action
        = encode ? QStringLiteral("Encoding '%1' to MP3") : QStringLiteral("Decoding '%1' to WAV");
    const QString status = action.arg(source.fileName());
    QPointer<ZelmarTranslator> component(m_component);
    emit m_component->Progress(0, status);
    // The callback runs on the worker thread and only posts to the component's thread. The
    // QPointer drops a post that arrives after the component is gone, and returning true means
    // this conversion is never cancelled from here.
    const auto progress = [component, status](int percent) {
        QMetaObject::invokeMethod(
            component.data(),
            [component, status, percent] {
                if (component)
                    emit component->Progress(percent, status);
            },
            Qt::QueuedConnection);
        return true;
    };
    const Status result = runOffThread([&] {
        return encode ? Mp3Codec::encodeWavFile(input, output, progress)
                      : Mp3Codec::decodeToWavFile(input, output, progress);
    });
    m_busy = false;
    // On failure the status line also ends at 100 with the error text, so a progress display does
    // not stay half-way.
    if (!result) {
        emit m_component->Progress(100, result.errorMessage());
        m_component->UniMsgBox(result.errorMessage(), MsgBox::Stop);
        return result;
    }
    // lastOutput changes only on success.
    m_lastOutput = output;
    emit m_component->Progress(100, QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(output)));
    return Done {};
}

} // namespace Dravik::Zelmar
