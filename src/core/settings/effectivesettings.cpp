/*
 * Turns the stored settings file into the values a translation job uses. It starts from the
 * first-run state and replaces it with the file's state when the file loads and reads; otherwise
 * it records the error. It then derives the source code, the target positions, the codings and the
 * options from whichever state it ended with.
 */
#include "settings/effectivesettings.h"

#include "settings/options.h"
#include "settings/profilefile.h"
#include "settings/settingsfile.h"
#include "text/codepages.h"

#include <algorithm>

namespace Dravik::Settings {

EffectiveSettings effectiveSettings(const QString &path, const Translation::LanguageTable &languages,
    const QString &documentsFolder, const QString &programFolder)
{
    EffectiveSettings out;
    out.state = firstRunState(documentsFolder, programFolder);
    Result<ProfileFile> file = ProfileFile::load(path);
    if (file) {
        if (Result<SettingsState> read = readSettings(file.value())) {
            out.state = *read;
            out.stored = true;
        } else {
            out.problem = read.error();
        }
    } else if (file.errorCode() != Error::NotFound) {
        out.problem = file.error();
    }

    const SettingsState &s = out.state;
    // Positions index the language table, so with 40 positions both -1 and 40 are rejected.
    const auto valid = [&](int position) { return position >= 0 && position < languages.positionCount(); };
    // sourceCode stays "" (which means detection) when autoDetect is set or the position is
    // unusable, so position 0 is never chosen by accident.
    if (!s.autoDetect && valid(s.sourceLanguage))
        out.sourceCode = languages.atPosition(s.sourceLanguage).code;
    // In single mode only targetLanguage counts. Invalid and repeated positions are dropped and
    // the rest sorted, so {7, 3, 7, 99} with 40 positions gives {3, 7}.
    const QList<int> positions = s.multiple ? s.multipleTargets : QList<int> { s.targetLanguage };
    for (int position : positions) {
        if (valid(position) && !out.targetPositions.contains(position))
            out.targetPositions << position;
    }
    std::sort(out.targetPositions.begin(), out.targetPositions.end());
    out.saveCoding = saveCodePage(s.code);
    // With no codePage stored, 0 is passed to resolveCodePage.
    out.readCodePage = Text::resolveCodePage(s.codePage ? fileCodePage(*s.codePage) : 0);
    out.saveCodePage = out.readCodePage;
    out.manualEdit = s.options[ManualEditSection];
    out.noCache = s.options[NoCachedData];
    return out;
}

} // namespace Dravik::Settings
