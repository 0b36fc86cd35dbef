/*
 * Registers the Help and Tools commands in a command table. Each entry pairs a command id with a
 * lambda that captures pointers to the translator component, the settings store, the owning window
 * and the desktop service, and the table runs that lambda later, after this function has returned.
 * The two download commands build their page address from the home page address, which is worked
 * out from the settings file.
 */
#include "app/helpmenu.h"

#include "commands/commandtable.h"
#include "controls/unilabel.h"
#include "engine/translationoptions.h"
#include "engine/zelmartranslator.h"
#include "services/desktop.h"
#include "services/settingsstore.h"

#include <QUrl>

namespace Dravik::Gui {

using Localisation::CommandId;

void addHelpAndToolsCommands(CommandTable &commands, Zelmar::ZelmarTranslator &component, QWidget *window,
    SettingsStore &settings, Desktop &desktop, const QString &appVersion, UniLabel *settingsPicture)
{
    // These are pointers so that the lambdas can copy them. The component and the store must
    // therefore outlive every command in the table.
    Zelmar::ZelmarTranslator *zelmar = &component;
    SettingsStore *store = &settings;
    const auto openPage
        = [desktop = &desktop](const QString &address) { desktop->open(QUrl(address, QUrl::StrictMode)); };
    commands.add({
        { CommandId::HelpDonate,
            [zelmar, window, store, appVersion](int, bool) {
                zelmar->ShowDonate(window);
                // Under a key named by the program version, the store is given the value -1, each
                // time the dialog has been shown.
                store->write(appVersion, QStringLiteral("-1"));
            } },
        { CommandId::ToolsTranslationSettings,
            [zelmar, window, settingsPicture](int, bool) {
                zelmar->ShowTranslationSettings(window);
                // The tooltip is set again after the dialog closes, so the settings picture names
                // whichever service is now chosen.
                settingsPicture->setToolTip(zelmar->translationOptions().ServiceName(true));
            } },
        { CommandId::ToolsStatistics, [zelmar, window](int, bool) { zelmar->ShowStatistics(window); } },
        { CommandId::ToolsPlayerDownload,
            [store, openPage](
                int, bool) { openPage(playerDownloadAddress(homePageAddress(store->file()))); } },
        { CommandId::ToolsComponentDownload,
            [store, openPage](
                int, bool) { openPage(componentDownloadAddress(homePageAddress(store->file()))); } },
    });
}

} // namespace Dravik::Gui
