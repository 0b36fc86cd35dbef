/*
 * Works out which speech menu items are enabled and whether the busy pointer shows, from a mode
 * and a snapshot of facts, and rounds progress bar widths. An empty box, or engine 1 without a
 * ready voice, overrides everything: only the four check items stay enabled.
 */
#include "speech/speechmenustate.h"

#include <QtGlobal>

namespace Dravik::Speaking {

SpeechMenuState speechMenuState(SpeechMenuMode mode, const SpeechMenuFacts &facts)
{
    SpeechMenuState state;
    const bool idle = facts.isIdle;
    // In this case the four commands stay disabled and busy stays false.
    if (facts.boxEmpty || (facts.engine == 1 && !facts.sapiReady)) {
        state.unavailable = true;
        for (int i = SpeechItem::SaveWhileRead; i <= SpeechItem::AutoMp3; ++i)
            state.enabled[std::size_t(i)] = true;
        return state;
    }
    bool paused = false;
    bool busy = false;
    // Query takes paused and busy from the facts; Speaking and Paused set them from what the
    // caller knows.
    switch (mode) {
    case SpeechMenuMode::Query:
        paused = facts.isPaused;
        busy = !idle;
        break;
    case SpeechMenuMode::Speaking:
        busy = true;
        break;
    case SpeechMenuMode::Paused:
        paused = true;
        busy = true;
        break;
    }
    state.enabled[SpeechItem::Read] = paused || !busy;
    // Pause also resumes, so it stays usable while paused.
    state.enabled[SpeechItem::Pause] = busy && !facts.isRecording && !facts.recordingCommand;
    state.enabled[SpeechItem::Stop] = paused || busy;
    state.enabled[SpeechItem::Record] = !busy;
    // The check items follow the reported idle state in every mode, even Speaking or Paused.
    for (int i = SpeechItem::SaveWhileRead; i <= SpeechItem::AutoMp3; ++i)
        state.enabled[std::size_t(i)] = idle;
    state.busy = busy;
    return state;
}

int progressBarWidth(int fullWidth, int percent)
{
    // The product is computed in 64 bits so a wide bar times a percentage cannot overflow int.
    const qint64 product = qint64(fullWidth) * percent;
    qint64 whole = product / 100;
    const qint64 rest = product % 100;
    // Halves go to even: width 3 at 50% gives 150, so 1 with rest 50, odd, so 2; width 5 gives
    // 250, so 2, even, so it stays 2.
    if (rest > 50 || (rest == 50 && (whole & 1)))
        ++whole;
    return int(whole);
}

} // namespace Dravik::Speaking
