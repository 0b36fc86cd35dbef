#pragma once

#include "settings/profilenumber.h"

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstdint>

namespace Dravik::Settings {

// The one table of Settings.ini: every key with its type and the value it has
// at the first start. SettingsState takes its first-run values from here, and
// the reading, first-run and exit code address keys only through it.

// How a first-run value comes about.
enum class FirstRun {
    Written, // written into the new settings file
    InMemory, // only the program's state starts with it; the file stays without the key
    None, // nothing: a missing key reads as "" / 0
};

struct NumberSetting
{
    QLatin1String key;
    int firstRun;
    FirstRun mode;
    std::int64_t minimum; // a stored value outside this range is an overflow
    std::int64_t maximum;
};

struct BoolSetting
{
    QLatin1String key;
    bool firstRun;
    FirstRun mode;
};

struct TextSetting
{
    QLatin1String key;
    const char *firstRun;
    FirstRun mode;
};

// Numbered keys: prefix followed by the index, e.g. mnuO_0 .. mnuO_20.
struct SettingFamily
{
    QLatin1String prefix;
    int first;
    int count;
    QString key(int index) const { return prefix + QString::number(index); }
};

inline constexpr QLatin1String SettingsSection("Settings");
// One key per translated subtitle file, see scrolldiff.h.
inline constexpr QLatin1String ScrollDiffSection("SRT_ScrollDiff");
inline constexpr QLatin1String SettingsFileName("Settings.ini");

namespace Keys {
// Window position in twips (15 a pixel) and state at exit.
inline constexpr NumberSetting Top { QLatin1String("Top"), 0, FirstRun::None, Int32Min, Int32Max };
inline constexpr NumberSetting Left { QLatin1String("Left"), 0, FirstRun::None, Int32Min, Int32Max };
inline constexpr NumberSetting WinState { QLatin1String("WinState"), 0, FirstRun::None, Int16Min, Int16Max };
// The client size of the window with its text boxes, in twips, as the user left
// it; 0 (missing) is the layout's size.
inline constexpr NumberSetting Width { QLatin1String("Width"), 0, FirstRun::None, 0, Int32Max };
inline constexpr NumberSetting Height { QLatin1String("Height"), 0, FirstRun::None, 0, Int32Max };
// Separator inside MultipleLngs; written back when found empty.
inline constexpr TextSetting ChrSplit { QLatin1String("ChrSplit"), "|", FirstRun::InMemory };
// The menu item starts checked; the file holds it only after the first exit.
inline constexpr BoolSetting AutoDetect { QLatin1String("AutoDetect"), true, FirstRun::InMemory };
// Languages as menu positions: source, single target, interface.
inline constexpr NumberSetting LngS { QLatin1String("LngS"), 14, FirstRun::Written, Int16Min, Int16Max };
inline constexpr NumberSetting LngT { QLatin1String("LngT"), 49, FirstRun::Written, Int16Min, Int16Max };
inline constexpr NumberSetting LngP { QLatin1String("LngP"), 14, FirstRun::Written, Int16Min, Int16Max };
inline constexpr BoolSetting Multiple { QLatin1String("Multiple"), false, FirstRun::None };
inline constexpr TextSetting MultipleLngs { QLatin1String("MultipleLngs"), "", FirstRun::None };
// Dialog folders; at the first start the save dialogs start in the documents
// folder and the open dialogs in the program folder (in memory only).
inline constexpr TextSetting DirS { QLatin1String("DirS"), "", FirstRun::InMemory };
inline constexpr TextSetting DirO { QLatin1String("DirO"), "", FirstRun::InMemory };
inline constexpr SettingFamily Options { QLatin1String("mnuO_"), 0, 21 }; // first-run values in options.h
inline constexpr SettingFamily Speech { QLatin1String("mnuTTS"), 5, 4 }; // speech menu items 5..8
// Check marks of speech items 5..8 when their key is missing: a text is read
// with the voice of its language (item 7) unless the user chose otherwise.
inline constexpr std::array<bool, 4> SpeechFirstRun { false, false, true, false };
inline constexpr NumberSetting Code { QLatin1String("Code"), 3, FirstRun::Written, Int16Min, Int16Max };
inline constexpr NumberSetting CodeP { QLatin1String("CodeP"), 0, FirstRun::Written, Int16Min, Int16Max };
inline constexpr TextSetting Font { QLatin1String("Font"), "Tahoma", FirstRun::Written };
inline constexpr NumberSetting FntSz { QLatin1String("FntSz"), 12, FirstRun::Written, Int16Min, Int16Max };
inline constexpr SettingFamily DefColor { QLatin1String("DefColor_"), 0, 17 };
inline constexpr std::int64_t DefColorMinimum = Int32Min;
inline constexpr std::int64_t DefColorMaximum = Int32Max;
// A file or folder opened after a start-up message; never written.
inline constexpr TextSetting Dir { QLatin1String("Dir"), "", FirstRun::None };
// Running totals of translated bytes and files (IniAddValue).
inline constexpr NumberSetting BTranslated { QLatin1String("bTranslated"), 0, FirstRun::None, Int32Min,
    Int32Max };
inline constexpr NumberSetting NTranslated { QLatin1String("nTranslated"), 0, FirstRun::None, Int32Min,
    Int32Max };
// The program's home page (help pages, the download notice); "" or missing
// means the built-in address. Read only: the user sets it by hand.
inline constexpr TextSetting HomePage { QLatin1String("HomePage"), "", FirstRun::None };
// The key named by the program version ("-1" once the donation dialog was
// opened for that version) is built at run time from the version text.
} // namespace Keys

// Font size limits applied on reading.
inline constexpr int MinFontSize = 6;
inline constexpr int MaxFontSize = 30;
// The font used when the stored name is empty.
inline constexpr QLatin1String DefaultFontName("Tahoma");

} // namespace Dravik::Settings
