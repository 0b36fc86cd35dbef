#pragma once

#include "settings/settingsstate.h"
#include "translation/languagetable.h"
#include "util/result.h"

#include <QList>
#include <QString>

namespace Dravik::Settings {

// What a translation job takes from the stored settings: the window's
// choices (languages, codings, options) as one job outside the window uses
// them. The headless commands and the clipboard command read Settings.ini
// through this one function, so every side reads the same file the same way.
struct EffectiveSettings
{
    SettingsState state; // as read; the first-run state when there is no usable file
    bool stored = false; // a settings file was read
    Error problem; // why an existing file could not be used (code None when it could)
    QString sourceCode; // "" when the source is detected
    QList<int> targetPositions; // the checked targets in position order, each once
    int saveCoding = 0; // the coding id of "Save files with coding"
    int readCodePage = 0; // "File codepage", resolved: for files without signature
    int saveCodePage = 0; // the code page an ANSI save writes (the same menu)
    bool manualEdit = false;
    bool noCache = false;
};

// Reads the settings file at path (which may be missing) into the values a
// job uses. Missing, empty or garbage keys take their first-run values (see
// readSettings); positions outside the language table are dropped, and an
// unusable source position means detection, never the language at position 0.
// documentsFolder and programFolder only fill the first-run dialog folders.
EffectiveSettings effectiveSettings(const QString &path, const Translation::LanguageTable &languages,
    const QString &documentsFolder = QString(), const QString &programFolder = QString());

} // namespace Dravik::Settings
