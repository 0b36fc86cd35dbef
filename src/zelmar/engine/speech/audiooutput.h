#pragma once

#include "engine/speech/pcmsink.h"

#include <QString>

#include <memory>

namespace Dravik::Zelmar {

// Opens the default audio output through the audio module, which is loaded on
// first use so that the audio stack costs nothing until something is played.
// nullptr when there is no module or no output device; why says which.
std::unique_ptr<PcmSink> openAudioOutput(int sampleRate, int channels, QString *why = nullptr);

} // namespace Dravik::Zelmar
