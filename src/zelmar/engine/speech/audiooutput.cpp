/*
 * Looks for and loads the audio module at most once per process, keeping its open function and any
 * failure text in statics. Each request then uses that function to make a new PCM sink.
 * openAudioOutput reports either the load failure or the module's own error text through why.
 */
#include "engine/speech/audiooutput.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace Dravik::Zelmar {

namespace {

OpenPcmSink loadModule(QString *why)
{
    // Only the first attempt's outcome is kept: if the module is missing, it is not looked for
    // again, even if it is installed later.
    static OpenPcmSink open = nullptr;
    static bool tried = false;
    static QString failure;
    if (!tried) {
        tried = true;
        // Tests may run without sound on purpose, whatever the machine has.
        if (qEnvironmentVariableIsSet("DRAVIK_NO_AUDIO")) {
            failure = QStringLiteral("audio output is turned off (DRAVIK_NO_AUDIO)");
        } else {
            const QString appDir = QCoreApplication::applicationDirPath();
            // Tried next to the program, then in the installed lib folder, then at the build-time
            // path if one is given. The first candidate that resolves the symbol wins.
            QStringList candidates {
                appDir + QStringLiteral("/libdravik_audio.so"),
                appDir + QStringLiteral("/../lib/dravik/libdravik_audio.so"),
            };
#ifdef DRAVIK_AUDIO_MODULE
            candidates << QStringLiteral(DRAVIK_AUDIO_MODULE);
#endif
            failure = QStringLiteral("the audio module is not installed");
            for (const QString &candidate : candidates) {
                if (!QFileInfo::exists(candidate))
                    continue;
                QLibrary module(candidate);
                // The library is never unloaded, so the resolved function pointer stays valid
                // after `module` goes out of scope.
                module.setLoadHints(QLibrary::PreventUnloadHint);
                open = reinterpret_cast<OpenPcmSink>(module.resolve("dravikOpenPcmSink"));
                if (open)
                    break;
                // Only the last loadable candidate's error is kept. Paths that do not exist leave
                // the earlier text in place.
                failure = module.errorString();
            }
        }
    }
    if (!open && why)
        *why = failure;
    return open;
}

} // namespace

std::unique_ptr<PcmSink> openAudioOutput(int sampleRate, int channels, QString *why)
{
    const OpenPcmSink open = loadModule(why);
    if (!open)
        return nullptr;
    // The module writes its error text here, up to 256 bytes. The buffer is zeroed first, so an
    // unset message reads as "".
    char error[256] = {};
    PcmSink *sink = open(sampleRate, channels, error, int(sizeof error));
    if (!sink && why)
        *why = QString::fromUtf8(error);
    return std::unique_ptr<PcmSink>(sink);
}

} // namespace Dravik::Zelmar
