#pragma once

#include "localisation/menuitem.h"
#include "settings/options.h"

#include <QtGlobal>

#include <span>

namespace Dravik::Localisation {

// Every menu, submenu and command of the main window and its tray menu, by name.
enum class CommandId : int {
    FileMenu,
    FileOpen,
    FileTranslateSubtitleFolder,
    FileTranslateTextFolder,
    FileStart,
    FileCancel,
    FileSaveSource,
    FileSaveSourceAs,
    FileSaveTranslation,
    FileSaveTranslationAs,
    FileClear,
    FileExit,
    EditMenu,
    EditUndo,
    EditRedo,
    EditCut,
    EditCopy,
    EditPaste,
    EditSelectAll,
    EditFind,
    EditFindNext,
    EditReplace,
    FormatMenu,
    FormatTextColor,
    FormatPreviousColor,
    FormatItalic,
    FormatBold,
    FormatUnderline,
    FormatRemoveTags,
    LanguagesMenu,
    InterfaceLanguageMenu,
    InterfaceLanguage, // one item per interface language
    ClipboardTranslate,
    LanguageFileMenu,
    LanguageFileCheck,
    LanguageFileEdit,
    LanguageFileReread,
    LanguageFileMail,
    LanguageFileInfo,
    SourceMenu,
    SourceLanguage, // one item per language
    SourceAutoDetect,
    SourceDetect,
    TargetMenu,
    TargetLanguage, // one item per language
    TargetMultiple,
    TargetDeselect,
    SpeechMenu,
    SpeechRead,
    SpeechPause,
    SpeechStop,
    SpeechRecord,
    SpeechSaveWhileReading,
    SpeechReadSource,
    SpeechOwnVoice,
    SpeechEncodeMp3,
    OptionsMenu,
    CodingMenu,
    Coding, // one item per coding
    CodePageMenu,
    CodePage, // one item per code page
    // The Options menu's check items, in the order of Settings::Option.
    OptionOpenWithAssociatedProgram,
    OptionOpenOutputFolder,
    OptionStartWithSystem,
    OptionMinimizeToTray,
    OptionShowOnTop,
    OptionCheckNewVersion,
    OptionOpenSrtFiles,
    OptionUnicodeMenus,
    OptionSoundsOff,
    OptionStartImmediately,
    OptionFewerMessages,
    OptionGlobalClipboardKey,
    OptionClipboardInNewWindow,
    OptionShowTextBoxes,
    OptionNoCachedData,
    OptionNoRowSynchronisation,
    OptionCreateLogFile,
    OptionShowLogFile,
    OptionNestedSubfolders,
    OptionManualEditSection,
    OptionShutDownWhenDone,
    ToolsMenu,
    ToolsSettings,
    ToolsTranslationSettings,
    ToolsStatistics,
    ToolsSynchronisedMp3,
    ToolsEncodeWav,
    ToolsDecodeMp3,
    ToolsPlayer,
    ToolsPlayerDownload,
    ToolsCurrencyConverter,
    ToolsRefreshRates,
    ToolsComponentDownload,
    HelpMenu,
    HelpContents,
    HelpLinks,
    HelpVersionCheck,
    HelpHomePage,
    HelpMail,
    HelpContribute,
    HelpDonate,
    HelpAbout,
    TrayMenu,
    TrayShow,
    TrayExit,
    TrayAbout,
    TrayClipboard,
    Count,
};

inline constexpr int CommandCount = int(CommandId::Count);

// The option item of option k.
constexpr CommandId optionCommand(Settings::Option k)
{
    return CommandId(int(CommandId::OptionOpenWithAssociatedProgram) + int(k));
}

// What stands behind an entry of the catalog.
enum class CommandRole : quint8 {
    Command, // an item that runs exactly one handler
    Submenu, // a submenu with one rule of its own for its enabled state
    Menu, // a menu of the bar, or the tray menu: nothing to handle
    Inactive, // shown, but nothing handles it: it stays disabled
};

// How a command's key works.
enum class KeyUse : quint8 {
    Item, // the key is the item's shortcut
    PassedOn, // the key runs the command and then reaches the focused control too
    Window, // the window's own action takes the key (it works with the item hidden or disabled)
    Shown, // the key is only written beside the caption; another item owns it
};

// Where the captions of an entry come from.
enum class CaptionSource : quint8 {
    Written, // the caption in the row
    Codings, // the text module's coding names
    CodePages, // the component's resource texts 4000 + item
    Languages, // the language table's names (no interface-text entry)
};

// One command, menu or generated run of menu items: its name, its item (the
// first of a run), its language-file entry, caption, picture, key and
// toolbar place. The entry numbers are the keys of a language file's [Menus]
// section: they never change, so the files users keep stay valid.
struct CommandDefinition
{
    CommandId id = CommandId::Count;
    int entry = -1; // the [Menus] entry of the (first) item; -1 for none
    Menu menu = Menu::File;
    int index = -1; // the item of a menu array (first of a run); -1 for a single item or a menu
    int count = 1; // items of a run (one per language, coding or code page)
    const char *caption = "";
    const char *picture = ""; // resource id of the picture; "" for none
    bool ellipsis = false; // the item opens a dialog: "..." follows the caption
    const char *key = ""; // portable key text ("Ctrl+F"): shown beside the caption, and bound
    KeyUse keyUse = KeyUse::Item;
    // Place on the toolbar, -1 for none: buttons go in this order, with a
    // separator where the hundreds change.
    int toolbar = -1;
    CommandRole role = CommandRole::Command;
    CaptionSource captions = CaptionSource::Written;
    bool hidden = false; // the item exists but is never shown
    bool groupStart = false; // a separator stands before the item in its menu

    constexpr CommandDefinition keys(const char *text, KeyUse use = KeyUse::Item) const
    {
        CommandDefinition definition = *this;
        definition.key = text;
        definition.keyUse = use;
        return definition;
    }
    constexpr CommandDefinition button(int place) const
    {
        CommandDefinition definition = *this;
        definition.toolbar = place;
        return definition;
    }
    constexpr CommandDefinition inactive() const
    {
        CommandDefinition definition = *this;
        definition.role = CommandRole::Inactive;
        return definition;
    }
    constexpr CommandDefinition startsGroup() const
    {
        CommandDefinition definition = *this;
        definition.groupStart = true;
        return definition;
    }
    constexpr CommandDefinition hide() const
    {
        CommandDefinition definition = *this;
        definition.hidden = true;
        return definition;
    }

    constexpr MenuItemRef item(int k = 0) const { return { menu, index < 0 ? -1 : index + k }; }
    constexpr bool holds(const MenuItemRef &ref) const
    {
        if (ref.menu != menu)
            return false;
        return index < 0 ? ref.index == -1 : ref.index >= index && ref.index < index + count;
    }
    // Entries this row gives the interface texts.
    constexpr int entries() const { return entry < 0 ? 0 : count; }
};

namespace CatalogRows {

// The rows' builders: a menu of the bar, a submenu, one item, a generated run.
constexpr CommandDefinition menu(
    CommandId id, int entry, Menu menu, const char *caption, const char *picture = "")
{
    CommandDefinition definition;
    definition.id = id;
    definition.entry = entry;
    definition.menu = menu;
    definition.caption = caption;
    definition.picture = picture;
    definition.role = CommandRole::Menu;
    return definition;
}

constexpr CommandDefinition submenu(
    CommandId id, int entry, Menu menu, const char *caption, const char *picture)
{
    CommandDefinition definition = CatalogRows::menu(id, entry, menu, caption, picture);
    definition.role = CommandRole::Submenu;
    return definition;
}

inline constexpr bool dots = true;

constexpr CommandDefinition item(CommandId id, int entry, MenuItemRef item, const char *caption,
    const char *picture, bool ellipsis = false)
{
    CommandDefinition definition;
    definition.id = id;
    definition.entry = entry;
    definition.menu = item.menu;
    definition.index = item.index;
    definition.caption = caption;
    definition.picture = picture;
    definition.ellipsis = ellipsis;
    return definition;
}

constexpr CommandDefinition option(int entry, Settings::Option k, const char *picture)
{
    return item(optionCommand(k), entry, { Menu::O, int(k) },
        Settings::Options[std::size_t(k)].caption.data(), picture);
}

constexpr CommandDefinition run(CommandId id, int entry, Menu menu, int count, CaptionSource captions)
{
    CommandDefinition definition;
    definition.id = id;
    definition.entry = entry;
    definition.menu = menu;
    definition.index = 0;
    definition.count = count;
    definition.captions = captions;
    return definition;
}

} // namespace CatalogRows

// The catalog, one row per id in the order of the ids. Menus (their groups
// too), keys, toolbar buttons and the interface texts are all made from it; a new command needs
// its id and row here and its handler. A new item takes the next free entry
// number (the count below), wherever its row stands.
inline constexpr CommandDefinition kCommandCatalog[] = {
    CatalogRows::menu(CommandId::FileMenu, 0, Menu::File, "File"),
    CatalogRows::item(CommandId::FileOpen, 1, { Menu::F, 0 }, "Open source file", "201", CatalogRows::dots)
        .keys("Ctrl+O")
        .button(0),
    CatalogRows::item(CommandId::FileTranslateSubtitleFolder, 2, { Menu::F, 1 },
        "Translate all subtitle files in folder", "202", CatalogRows::dots),
    CatalogRows::item(CommandId::FileTranslateTextFolder, 3, { Menu::F, 2 },
        "Translate all text files in folder", "203", CatalogRows::dots),
    CatalogRows::item(CommandId::FileStart, 4, { Menu::F, 3 }, "Start translating", "204")
        .keys("F2")
        .button(1)
        .startsGroup(),
    CatalogRows::item(CommandId::FileCancel, 5, { Menu::F, 4 }, "Cancel translation", "205")
        .keys("Esc")
        .button(2),
    CatalogRows::item(CommandId::FileSaveSource, 6, { Menu::F, 5 }, "Save original text", "245")
        .keys("Ctrl+Alt+S")
        .startsGroup(),
    CatalogRows::item(
        CommandId::FileSaveSourceAs, 7, { Menu::F, 6 }, "Save original text as", "246", CatalogRows::dots),
    CatalogRows::item(CommandId::FileSaveTranslation, 8, { Menu::F, 7 }, "Save translated text", "247")
        .keys("Ctrl+S")
        .button(3),
    CatalogRows::item(CommandId::FileSaveTranslationAs, 9, { Menu::F, 8 }, "Save translated text as", "248",
        CatalogRows::dots),
    CatalogRows::item(CommandId::FileClear, 10, { Menu::F, 9 }, "Delete all text in the textboxes", "251")
        .keys("Ctrl+Del")
        .button(4)
        .startsGroup(),
    CatalogRows::item(CommandId::FileExit, 11, { Menu::F, 10 }, "Exit", "206").keys("Ctrl+Q").startsGroup(),

    CatalogRows::menu(CommandId::EditMenu, 12, Menu::Edit, "Edit"),
    CatalogRows::item(CommandId::EditUndo, 13, { Menu::E, 0 }, "Undo", "253").keys("Ctrl+Z").button(100),
    CatalogRows::item(CommandId::EditRedo, 14, { Menu::E, 1 }, "Redo", "270").keys("Ctrl+Y").button(101),
    // The text boxes handle their own cut, copy and paste keys.
    CatalogRows::item(CommandId::EditCut, 15, { Menu::E, 2 }, "Cut", "254")
        .keys("Ctrl+X", KeyUse::Shown)
        .button(102)
        .startsGroup(),
    CatalogRows::item(CommandId::EditCopy, 16, { Menu::E, 3 }, "Copy", "255")
        .keys("Ctrl+C", KeyUse::Shown)
        .button(103),
    CatalogRows::item(CommandId::EditPaste, 17, { Menu::E, 4 }, "Paste", "256")
        .keys("Ctrl+V", KeyUse::Shown)
        .button(104),
    CatalogRows::item(CommandId::EditSelectAll, 18, { Menu::E, 5 }, "Select all", "257").keys("Ctrl+A"),
    CatalogRows::item(CommandId::EditFind, 19, { Menu::E, 6 }, "Find", "258", CatalogRows::dots)
        .keys("Ctrl+F")
        .button(105)
        .startsGroup(),
    CatalogRows::item(CommandId::EditFindNext, 20, { Menu::E, 7 }, "Find Next", "259").keys("F3"),
    CatalogRows::item(CommandId::EditReplace, 21, { Menu::E, 8 }, "Replace", "260", CatalogRows::dots)
        .keys("Ctrl+H")
        .button(106),
    CatalogRows::submenu(CommandId::FormatMenu, 22, Menu::TagHTML, "Format Text", "262").startsGroup(),
    CatalogRows::item(
        CommandId::FormatTextColor, 23, { Menu::Tag, 0 }, "Text color", "263", CatalogRows::dots)
        .keys("Alt+C")
        .button(107),
    CatalogRows::item(CommandId::FormatPreviousColor, 24, { Menu::Tag, 1 }, "Used previous color", "264")
        .keys("Alt+P"),
    CatalogRows::item(CommandId::FormatItalic, 25, { Menu::Tag, 2 }, "Italic", "265")
        .keys("Alt+I")
        .button(108),
    CatalogRows::item(CommandId::FormatBold, 26, { Menu::Tag, 3 }, "Bold", "266").keys("Alt+B").button(109),
    CatalogRows::item(CommandId::FormatUnderline, 27, { Menu::Tag, 4 }, "Underline", "267")
        .keys("Alt+U")
        .button(110),
    CatalogRows::item(CommandId::FormatRemoveTags, 28, { Menu::Tag, 5 }, "Remove all tags", "268")
        .keys("Alt+R"),

    CatalogRows::menu(CommandId::LanguagesMenu, 29, Menu::Languages, "Languages"),
    CatalogRows::submenu(CommandId::InterfaceLanguageMenu, 30, Menu::Proglanguage, "User interface", "207"),
    // The last item stands for a language file the user made.
    CatalogRows::run(CommandId::InterfaceLanguage, -1, Menu::P, 58, CaptionSource::Languages),
    // F9 is the window's own key: it works while the item is disabled.
    CatalogRows::item(
        CommandId::ClipboardTranslate, 31, { Menu::ClipBoard, -1 }, "Translate the clipboard text", "239")
        .keys("F9", KeyUse::Window)
        .button(200),
    CatalogRows::submenu(CommandId::LanguageFileMenu, 32, Menu::LngFile, "Current language file", "208"),
    CatalogRows::item(CommandId::LanguageFileCheck, 33, { Menu::L, 0 },
        "Check if there is a better language file to download", "217"),
    CatalogRows::item(CommandId::LanguageFileEdit, 34, { Menu::L, 1 }, "Open and edit to contibute", "215",
        CatalogRows::dots)
        .keys("F4")
        .button(202),
    CatalogRows::item(CommandId::LanguageFileReread, 35, { Menu::L, 2 }, "Reread and refresh", "216")
        .keys("F5")
        .button(203),
    CatalogRows::item(CommandId::LanguageFileMail, 36, { Menu::L, 3 }, "Send current language file by mail",
        "218", CatalogRows::dots),
    CatalogRows::item(
        CommandId::LanguageFileInfo, 37, { Menu::L, 4 }, "Info about it", "220", CatalogRows::dots),
    CatalogRows::submenu(CommandId::SourceMenu, 38, Menu::Source, "Translate from", "211").startsGroup(),
    CatalogRows::run(CommandId::SourceLanguage, -1, Menu::S, 57, CaptionSource::Languages),
    CatalogRows::item(CommandId::SourceAutoDetect, 39, { Menu::SAutoLng, -1 },
        "Automatically check language in the source text before translation", "210"),
    CatalogRows::item(
        CommandId::SourceDetect, 40, { Menu::SChkLng, -1 }, "Detect language in the source text", "209")
        .keys("F6")
        .button(201),
    CatalogRows::submenu(CommandId::TargetMenu, 41, Menu::Translated, "Translate to", "214").startsGroup(),
    CatalogRows::run(CommandId::TargetLanguage, -1, Menu::T, 57, CaptionSource::Languages),
    CatalogRows::item(CommandId::TargetMultiple, 42, { Menu::MultipleT, -1 },
        "Allow multiple select of languages to translate into", "213"),
    CatalogRows::item(
        CommandId::TargetDeselect, 43, { Menu::MultipleDel, -1 }, "Deselect selected languages", "251")
        .hide(),

    CatalogRows::menu(CommandId::SpeechMenu, 44, Menu::Play, "Speech"),
    // The speech keys also reach the focused control, which may use them itself.
    CatalogRows::item(CommandId::SpeechRead, 45, { Menu::TTS, 0 }, "Read", "276")
        .keys("F10", KeyUse::PassedOn),
    CatalogRows::item(CommandId::SpeechPause, 46, { Menu::TTS, 1 }, "Pause", "277")
        .keys("F11", KeyUse::PassedOn),
    CatalogRows::item(CommandId::SpeechStop, 47, { Menu::TTS, 2 }, "Stop", "278")
        .keys("F12", KeyUse::PassedOn),
    CatalogRows::item(CommandId::SpeechRecord, 48, { Menu::TTS, 3 }, "Record and save to file", "279")
        .keys("Ctrl+R"),
    // Item 4 is a separator.
    CatalogRows::item(
        CommandId::SpeechSaveWhileReading, 49, { Menu::TTS, 5 }, "Save to file while read", "280"),
    CatalogRows::item(CommandId::SpeechReadSource, 50, { Menu::TTS, 6 },
        "Read original text instead of the translated", "281"),
    CatalogRows::item(CommandId::SpeechOwnVoice, 51, { Menu::TTS, 7 },
        "Read with the voice of the text's language, not the default voice", "261"),
    CatalogRows::item(
        CommandId::SpeechEncodeMp3, 52, { Menu::TTS, 8 }, "Auto encode recordings to MP3", "283"),

    CatalogRows::menu(CommandId::OptionsMenu, 53, Menu::Options, "Options"),
    CatalogRows::submenu(CommandId::CodingMenu, 54, Menu::Codes, "Save files with coding", "252"),
    CatalogRows::run(CommandId::Coding, 55, Menu::C, Settings::SaveCodingCount, CaptionSource::Codings),
    CatalogRows::submenu(CommandId::CodePageMenu, 63, Menu::CodeP, "File codepage", "271"),
    CatalogRows::run(
        CommandId::CodePage, 64, Menu::CP, Settings::FileCodePageCount, CaptionSource::CodePages),
    CatalogRows::option(109, Settings::OpenWithAssociatedProgram, "228").startsGroup(),
    CatalogRows::option(110, Settings::OpenOutputFolder, "229"),
    CatalogRows::option(111, Settings::StartWithSystem, "230"),
    CatalogRows::option(112, Settings::MinimizeToTray, "231"),
    CatalogRows::option(113, Settings::ShowOnTop, "232"),
    CatalogRows::option(114, Settings::CheckNewVersion, "233"),
    CatalogRows::option(115, Settings::OpenSrtFiles, "234"),
    CatalogRows::option(116, Settings::UnicodeMenus, "235").keys("Ctrl+M").button(204),
    CatalogRows::option(117, Settings::SoundsOff, "240"),
    CatalogRows::option(118, Settings::StartImmediately, "241"),
    CatalogRows::option(119, Settings::FewerMessages, "242"),
    CatalogRows::option(120, Settings::GlobalClipboardKey, "238"),
    CatalogRows::option(121, Settings::ClipboardInNewWindow, "243"),
    CatalogRows::option(122, Settings::ShowTextBoxes, "250"),
    CatalogRows::option(123, Settings::NoCachedData, "249"),
    CatalogRows::option(124, Settings::NoRowSynchronisation, "269"),
    CatalogRows::option(125, Settings::CreateLogFile, "219"),
    CatalogRows::option(126, Settings::ShowLogFile, "273"),
    CatalogRows::option(127, Settings::NestedSubfolders, "272"),
    CatalogRows::option(128, Settings::ManualEditSection, "275").keys("Ctrl+E"),
    CatalogRows::option(129, Settings::ShutDownWhenDone, "236"),

    CatalogRows::menu(CommandId::ToolsMenu, 130, Menu::Tools, "Tools"),
    CatalogRows::item(CommandId::ToolsSettings, 131, { Menu::Tol, 0 }, "Settings", "100", CatalogRows::dots)
        .inactive(),
    CatalogRows::item(CommandId::ToolsTranslationSettings, 132, { Menu::Tol, 1 }, "Translation settings",
        "289", CatalogRows::dots)
        .keys("F8"),
    CatalogRows::item(CommandId::ToolsStatistics, 133, { Menu::Tol, 2 }, "Translation statistics", "290",
        CatalogRows::dots),
    CatalogRows::item(CommandId::ToolsSynchronisedMp3, 134, { Menu::Tol, 3 },
        "Create an MP3-File that is time synchronized with the translated text", "287", CatalogRows::dots)
        .inactive(),
    CatalogRows::item(
        CommandId::ToolsEncodeWav, 135, { Menu::Tol, 4 }, "Encode WAV to MP3", "284", CatalogRows::dots),
    CatalogRows::item(
        CommandId::ToolsDecodeMp3, 136, { Menu::Tol, 5 }, "Decode MP3 to WAV", "285", CatalogRows::dots),
    CatalogRows::item(
        CommandId::ToolsPlayer, 137, { Menu::Tol, 6 }, "Open built in Muzzo Mini", "282", CatalogRows::dots),
    CatalogRows::item(CommandId::ToolsPlayerDownload, 138, { Menu::Tol, 7 },
        "Download my FREE Muzzo Mini with source code", "274", CatalogRows::dots),
    CatalogRows::item(CommandId::ToolsCurrencyConverter, 139, { Menu::Tol, 8 },
        "Open built in Currency Converter", "286", CatalogRows::dots)
        .inactive(),
    CatalogRows::item(CommandId::ToolsRefreshRates, 140, { Menu::Tol, 9 }, "Refresh all exchange rates",
        "288", CatalogRows::dots),
    CatalogRows::item(CommandId::ToolsComponentDownload, 141, { Menu::Tol, 10 },
        "Download Zelmar ActiveX with source code", "274", CatalogRows::dots)
        .keys("Ctrl+G", KeyUse::Shown), // written beside it, never bound

    CatalogRows::menu(CommandId::HelpMenu, 142, Menu::Help, "Help"),
    CatalogRows::item(CommandId::HelpContents, 143, { Menu::H, 0 }, "Help contents", "221", CatalogRows::dots)
        .keys("F1")
        .button(300),
    CatalogRows::item(CommandId::HelpLinks, 144, { Menu::H, 1 }, "Links", "222", CatalogRows::dots)
        .keys("Ctrl+L"),
    CatalogRows::item(CommandId::HelpVersionCheck, 145, { Menu::H, 2 },
        "Check if there is a new program version", "223", CatalogRows::dots)
        .keys("F7"),
    CatalogRows::item(
        CommandId::HelpHomePage, 146, { Menu::H, 3 }, "Go to the homepage", "224", CatalogRows::dots)
        .keys("Ctrl+W"),
    // Ctrl+E belongs to the manual-edit option; the item only shows it.
    CatalogRows::item(CommandId::HelpMail, 147, { Menu::H, 4 }, "e-mail me", "225", CatalogRows::dots)
        .keys("Ctrl+E", KeyUse::Shown),
    CatalogRows::item(CommandId::HelpContribute, 148, { Menu::H, 5 }, "Contribute", "244", CatalogRows::dots)
        .keys("Ctrl+U"),
    CatalogRows::item(CommandId::HelpDonate, 149, { Menu::H, 6 }, "Donate", "226", CatalogRows::dots)
        .keys("Ctrl+D"),
    CatalogRows::item(CommandId::HelpAbout, 150, { Menu::H, 7 }, "About", "227", CatalogRows::dots)
        .keys("Ctrl+I"),

    CatalogRows::menu(CommandId::TrayMenu, -1, Menu::PopUp, ""),
    CatalogRows::item(CommandId::TrayShow, 151, { Menu::Pop, 0 }, "Show", "237", CatalogRows::dots),
    CatalogRows::item(CommandId::TrayExit, 152, { Menu::Pop, 1 }, "Exit ", "206"),
    CatalogRows::item(CommandId::TrayAbout, 153, { Menu::Pop, 2 }, "About ", "227"),
    CatalogRows::item(CommandId::TrayClipboard, 154, { Menu::Pop, 3 }, "Translate the clipboard text", "239"),
};

// The number of entries of the menu text table (a language file's [Menus]).
constexpr int menuTextCount()
{
    int count = 0;
    for (const CommandDefinition &definition : kCommandCatalog)
        count += definition.entries();
    return count;
}

// The catalog's rows.
inline std::span<const CommandDefinition> commandCatalog()
{
    return kCommandCatalog;
}

// The row of a command; nullptr for CommandId::Count.
const CommandDefinition *findCommand(CommandId id);
// The row that holds an item; nullptr for items of no row (the speech
// menu's separator).
const CommandDefinition *findCommand(const MenuItemRef &item);

} // namespace Dravik::Localisation
