#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <optional>

namespace Dravik::Settings {

// The 21 check-mark options of the Options menu, by index (settings keys
// mnuO_0 .. mnuO_20).
enum Option : int {
    OpenWithAssociatedProgram = 0,
    OpenOutputFolder = 1,
    StartWithSystem = 2,
    MinimizeToTray = 3,
    ShowOnTop = 4,
    CheckNewVersion = 5,
    OpenSrtFiles = 6,
    UnicodeMenus = 7,
    SoundsOff = 8,
    StartImmediately = 9,
    FewerMessages = 10,
    GlobalClipboardKey = 11,
    ClipboardInNewWindow = 12,
    ShowTextBoxes = 13,
    NoCachedData = 14,
    NoRowSynchronisation = 15,
    CreateLogFile = 16,
    ShowLogFile = 17,
    NestedSubfolders = 18,
    ManualEditSection = 19,
    ShutDownWhenDone = 20,
};
inline constexpr int OptionCount = 21;

// What toggling an option does at once, besides changing its check mark.
enum class OptionEffect {
    None,
    Autostart, // adds or removes the autostart entry
    TopMost, // the main window becomes top-most or stops being so
    SrtAssociation, // registers or removes the SRT file association
    RefreshInterface, // rebuilds the menus
    KeyboardHook, // installs or removes the global key observer
    SizeMainWindow, // resizes the main window for one or two text boxes
};

struct OptionInfo
{
    QLatin1String caption; // English caption, also the option's name in messages
    bool firstRun; // value written by the first-run defaults
    OptionEffect effect;
    bool savedAtExit; // the last option is never saved, so it is off at every start
};

inline constexpr std::array<OptionInfo, OptionCount> Options { {
    { QLatin1String("Open the file with associated program when done"), false, OptionEffect::None, true },
    { QLatin1String("Open the folder where the file was created when done"), false, OptionEffect::None,
        true },
    { QLatin1String("Start up when I log in to the desktop"), false, OptionEffect::Autostart, true },
    { QLatin1String("Minimize to tray when I click exit button"), false, OptionEffect::None, true },
    { QLatin1String("Show this form on top of others"), false, OptionEffect::TopMost, true },
    { QLatin1String("When start up, check if a new version exits"), true, OptionEffect::None, true },
    { QLatin1String("Let this program open SRT-Files, when I double click a file"), false,
        OptionEffect::SrtAssociation, true },
    { QLatin1String("Use unicode menus"), true, OptionEffect::RefreshInterface, true },
    { QLatin1String("Turn off sound effects"), false, OptionEffect::None, true },
    { QLatin1String("Start translate immediately when I select a file or folder"), false, OptionEffect::None,
        true },
    { QLatin1String("Show fewer messages and dialog boxes"), false, OptionEffect::None, true },
    { QLatin1String("Let the F9 key translate text on the clipboard in all my programs"), false,
        OptionEffect::KeyboardHook, true },
    { QLatin1String("Open the translate text on the clipboard in a new window"), false, OptionEffect::None,
        true },
    { QLatin1String("View textboxes with source and translated text"), true, OptionEffect::SizeMainWindow,
        true },
    { QLatin1String("Don't use cached data when translating"), false, OptionEffect::None, true },
    { QLatin1String("Don't use row synchronization in textboxes"), false, OptionEffect::None, true },
    { QLatin1String("Create a logfile when translating multiple files"), false, OptionEffect::None, true },
    { QLatin1String("Show the logfile when the translation job is done"), false, OptionEffect::None, true },
    { QLatin1String("Include nested subfolders when translating multiple files"), false, OptionEffect::None,
        true },
    { QLatin1String("Insert a manually edit by section when translating SRT-Files"), false,
        OptionEffect::None, true },
    { QLatin1String("Shut down my computer when all tasks is completed"), false, OptionEffect::None, false },
} };

// "Save files with coding": eight items, exactly one checked. Their captions
// and coding ids are the text module's (Text::codingName,
// Text::codingForMenuItem).
inline constexpr int SaveCodingCount = 8;

// The coding id to save with: the checked item's, 0 (ANSI) with none checked.
int saveCodePage(std::optional<int> checkedItem);

// "File codepage": items 0..44, at most one checked.
inline constexpr int FileCodePageCount = 45;

// The code page of "File codepage" item k (the text module's menu table);
// 0 (the system's code page) for an item outside 0..44.
int fileCodePage(int item);

// Settings value Code / CodeP at exit: the checked item, or the number of
// items when none is checked (8 / 45).
int codeSettingValue(std::optional<int> checkedItem);
int codePageSettingValue(std::optional<int> checkedItem);

// The item checked at start from a stored Code / CodeP: Code above 7 reads as
// item 2 (UTF-8 without byte order mark), CodeP above 44 as item 0; a negative
// value names no item, so none is checked.
std::optional<int> codeItemFromSetting(int value);
std::optional<int> codePageItemFromSetting(int value);

// Clicking item k of "File codepage": the item's check mark flips and every
// other item is unchecked, so clicking the checked item leaves none checked.
// Returns the new checked item.
std::optional<int> clickCodePageItem(std::optional<int> checkedItem, int k);

} // namespace Dravik::Settings
