#include "app/helpmenu.h"

#include "commands/commandtable.h"
#include "controls/unilabel.h"
#include "engine/translationoptions.h"
#include "engine/zelmartranslator.h"
#include "settings/ini.h"
#include "settings/settingkeys.h"

#include <QUrl>

namespace Dravik::Gui {

using Localisation::CommandId;

void addHelpAndToolsCommands(
    CommandTable &commands, const DocumentHost &host, const QString &appVersion, UniLabel *settingsPicture)
{
    const auto openPage
        = [host](const QString &address) { host.openOnDesktop(QUrl(address, QUrl::StrictMode)); };
    commands.add({
        { CommandId::HelpDonate,
            [host, appVersion](int, bool) {
                host.component->ShowDonate(host.window);
                Settings::iniWrite(
                    host.settingsFile(), Settings::SettingsSection, appVersion, QStringLiteral("-1"));
            } },
        { CommandId::ToolsTranslationSettings,
            [host, settingsPicture](int, bool) {
                host.component->ShowTranslationSettings(host.window);
                settingsPicture->setToolTip(host.component->translationOptions().ServiceName(true));
            } },
        { CommandId::ToolsStatistics, [host](int, bool) { host.component->ShowStatistics(host.window); } },
        { CommandId::ToolsPlayerDownload,
            [host, openPage](
                int, bool) { openPage(playerDownloadAddress(homePageAddress(host.settingsFile()))); } },
        { CommandId::ToolsComponentDownload,
            [host, openPage](
                int, bool) { openPage(componentDownloadAddress(homePageAddress(host.settingsFile()))); } },
    });
}

} // namespace Dravik::Gui
