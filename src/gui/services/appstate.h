#pragma once

#include "settings/settingsstate.h"
#include "text/packedtext.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Dravik::Gui {

// The open document: the files behind the two text boxes, their texts as last
// loaded or saved, and the codings used to write and read them.
struct Document
{
    QString sourcePath; // "" while the source box holds no file
    QString outputPath; // the translation's file, "" before one was written or loaded
    // Texts of box 1 (source) and 2 (translation) when last loaded or saved,
    // as the boxes give them (a loaded file's packed); index 0 unused.
    std::array<Text::PackedText, 3> kept;
    // Checked "Save files with coding" item, and "File codepage" item; none for std::nullopt.
    std::optional<int> coding = Settings::Keys::Code.firstRun;
    std::optional<int> codePage = Settings::Keys::CodeP.firstRun;

    const QString &path(int box) const { return box == 1 ? sourcePath : outputPath; }
    QString &path(int box) { return box == 1 ? sourcePath : outputPath; }
};

// The program's run state: what is busy, whether the program is closing, and
// the features this run offers.
struct AppState
{
    bool started = false; // the main initialisation has run once
    bool firstRun = false; // the settings file was new at this start
    bool featuresRestricted = false;
    bool developerMode = false;
    bool translationRunning = false; // a document, folder or clipboard translation
    bool folderJobRunning = false;
    bool closing = false; // the exit sequence has begun; running work stops
    bool shutdownPending = false; // a finished job asked to power the computer off
    bool shutdownDue = false; // the countdown ran out: the window closes for the power-off
    // As the main timer last saw them: the clipboard holds text, and
    // "Translate the clipboard text" can run.
    bool clipboardHasText = false;
    bool clipboardAvailable = false;
    // The last job's error text, "" when it succeeded.
    QString jobError;
};

// The target positions chosen in the settings: every checked target with
// multiple selection on, else the single target (none when it is -1).
inline QList<int> chosenTargets(const Settings::SettingsState &settings)
{
    if (settings.multiple)
        return settings.multipleTargets;
    if (settings.targetLanguage < 0)
        return {};
    return { settings.targetLanguage };
}

inline bool targetChosen(const Settings::SettingsState &settings, int position)
{
    return chosenTargets(settings).contains(position);
}

} // namespace Dravik::Gui
