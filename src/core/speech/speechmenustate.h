#pragma once

#include <array>

namespace Dravik::Speaking {

// The speech menu's items: four commands, a separator and four check items.
namespace SpeechItem {
enum {
    Read = 0,
    Pause = 1,
    Stop = 2,
    Record = 3,
    Separator = 4,
    SaveWhileRead = 5,
    ReadOriginal = 6,
    OnlineMode = 7,
    AutoMp3 = 8,
    Count = 9,
};
}

// Which state the menu is brought to: as the speech object reports it, or
// as the caller knows it to be right now (a reading just started, or paused).
enum class SpeechMenuMode { Query, Speaking, Paused };

// What the refresh needs to know. sapiReady only counts for engine 1.
struct SpeechMenuFacts
{
    bool boxEmpty = true;
    int engine = 0;
    bool sapiReady = true;
    bool isPaused = false;
    bool isIdle = true;
    bool isRecording = false; // the speech object records
    bool recordingCommand = false; // the reading came from "Record and save to file"
};

struct SpeechMenuState
{
    std::array<bool, SpeechItem::Count> enabled {};
    // Nothing can be read (an empty box or no voice): the reading is stopped
    // and the mouse pointer left as it is.
    bool unavailable = false;
    bool busy = false; // the busy pointer is shown
    bool operator==(const SpeechMenuState &) const = default;
};

SpeechMenuState speechMenuState(SpeechMenuMode mode, const SpeechMenuFacts &facts);

// The width of a progress bar for a percentage of the full width, rounded to
// the nearest whole pixel with halves to even.
int progressBarWidth(int fullWidth, int percent);

} // namespace Dravik::Speaking
