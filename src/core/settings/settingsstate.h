#pragma once

#include "settings/options.h"
#include "settings/settingkeys.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Dravik::Settings {

// Everything Settings.ini keeps that lives in the interface: what start-up
// reads into menus and windows and what the exit writes back. A default
// SettingsState is the first-run state (folders aside).
struct SettingsState
{
    int top = Keys::Top.firstRun; // twips
    int left = Keys::Left.firstRun; // twips
    // 0 normal, 1 minimised, 2 maximised (written at exit; reading turns
    // anything outside -1..1 into 0).
    int windowState = Keys::WinState.firstRun;
    // WinState -1: start in the notification area; written as -1 while set.
    bool startHidden = false;
    QString splitChar = QLatin1String(Keys::ChrSplit.firstRun);
    bool autoDetect = Keys::AutoDetect.firstRun;
    int sourceLanguage = Keys::LngS.firstRun;
    int targetLanguage = Keys::LngT.firstRun; // the single target (when !multiple)
    int interfaceLanguage = Keys::LngP.firstRun;
    bool multiple = Keys::Multiple.firstRun;
    QList<int> multipleTargets; // checked target items, ascending (when multiple)
    QString saveFolder; // DirS
    QString openFolder; // DirO
    std::array<bool, OptionCount> options = firstRunOptions();
    std::array<bool, 4> speech = Keys::SpeechFirstRun; // check marks of speech items 5..8
    std::optional<int> code = Keys::Code.firstRun; // checked "Save files with coding" item
    std::optional<int> codePage = Keys::CodeP.firstRun; // checked "File codepage" item
    QString fontName = QLatin1String(Keys::Font.firstRun);
    int fontSize = Keys::FntSz.firstRun;
    std::array<qint32, 17> tagColors {};
    QString dir; // Dir: read only

    static constexpr std::array<bool, OptionCount> firstRunOptions()
    {
        std::array<bool, OptionCount> result {};
        for (std::size_t k = 0; k < result.size(); ++k)
            result[k] = Options[k].firstRun;
        return result;
    }

    bool operator==(const SettingsState &) const = default;
};

} // namespace Dravik::Settings
