/*
 * Turns the option and coding menu commands into changes of the settings and the open document.
 * addCommands puts one command for each option, plus the coding and code page commands, into the
 * command table, each with an action, an enabled test based on the run state and a checked test
 * reading the shared settings or document. setOption stores the flag and then calls the Effects
 * hook that the option's table entry names. followAssociation caches the owner of the srt
 * association and clears the open-with option when no owner is found or the owner is
 * kDesktopEntryId; the enabled test of that option reads the same cache.
 */
#include "app/optionscontroller.h"

#include "commands/commandtable.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "settings/options.h"
#include "system/desktopintegration.h"

#include <QFileInfo>

namespace Dravik::Gui {

using Localisation::CommandId;

OptionsController::OptionsController(
    const RunState &run, SettingsStore &settings, Document &document, Effects &effects, QObject *parent)
    : QObject(parent)
    , m_run(run)
    , m_settings(settings)
    , m_document(document)
    , m_effects(effects)
{
}

bool OptionsController::option(Settings::Option k) const
{
    return m_settings.option(k);
}

void OptionsController::addCommands(CommandTable &commands)
{
    Settings::SettingsState &s = m_settings.state();
    Document &document = m_document;
    const auto idle = [this](int) { return !m_run.busy(); };
    for (int i = 0; i < Settings::OptionCount; ++i) {
        const auto k = Settings::Option(i);
        commands.add({ Localisation::optionCommand(k),
            [this, k](int, bool checked) { setOption(k, checked); },
            [this, k](int) {
                // OpenWithAssociatedProgram is enabled only after followAssociation has read an
                // owner that is not empty and differs from kDesktopEntryId, compared without case;
                // before the first read it stays disabled.
                if (k == Settings::OpenWithAssociatedProgram
                    && !(m_ownerRead && !m_owner.isEmpty()
                        && m_owner.compare(QLatin1String(System::kDesktopEntryId), Qt::CaseInsensitive) != 0))
                    return false;
                // The shutdown option stays at hand during a job.
                return k == Settings::ShutDownWhenDone || !m_run.busy();
            },
            [&s, k](int) { return s.options[k]; } });
    }
    commands.add({
        { CommandId::Coding, [this](int k, bool) { codingCommand(k); }, idle,
            [&document](int k) { return document.coding == k; } },
        { CommandId::CodePage, [this](int k, bool) { codePageCommand(k); }, idle,
            [&document](int k) { return document.codePage == k; } },
        { CommandId::CodingMenu, nullptr, idle },
        { CommandId::CodePageMenu, nullptr, idle },
    });
}

void OptionsController::setOption(Settings::Option k, bool on)
{
    m_settings.state().options[k] = on;
    switch (Settings::Options[k].effect) {
    case Settings::OptionEffect::TopMost:
        m_effects.setTopMost(on);
        break;
    case Settings::OptionEffect::RefreshInterface:
        m_effects.refreshInterface();
        break;
    case Settings::OptionEffect::SizeMainWindow:
        m_effects.sizeWindow();
        break;
    case Settings::OptionEffect::KeyboardHook:
        // When the hook cannot be set, the option is stored as off again, so the menu check shows
        // what actually took effect.
        if (!m_effects.setKeyboardHook(on))
            m_settings.state().options[k] = false;
        break;
    case Settings::OptionEffect::Autostart:
        m_effects.setAutostart(on);
        break;
    case Settings::OptionEffect::SrtAssociation:
        m_effects.setSrtAssociation(on);
        break;
    case Settings::OptionEffect::None:
        break;
    }
}

void OptionsController::codingCommand(int k)
{
    m_document.coding = k;
}

void OptionsController::codePageCommand(int k)
{
    m_document.codePage = Settings::clickCodePageItem(m_document.codePage, k);
    // Unchecking the item keeps its code page in the boxes.
    m_effects.setFileCodePage(Settings::fileCodePage(k));
}

void OptionsController::followAssociation()
{
    // The desktop's lists are read again only when one of them changed.
    const System::DesktopFolders folders = System::desktopFolders();
    // One timestamp per association source, with an empty QDateTime for a missing file, so a file
    // appearing or vanishing also counts as a change.
    QList<QDateTime> stamps;
    for (const QString &file : System::associationSources(folders)) {
        const QFileInfo info(file);
        stamps << (info.exists() ? info.lastModified() : QDateTime());
    }
    if (!m_ownerRead || stamps != m_ownerStamps) {
        m_owner = System::assocOwner(QStringLiteral("srt"), folders);
        m_ownerStamps = stamps;
        m_ownerRead = true;
    }
    if (m_owner.isEmpty()
        || m_owner.compare(QLatin1String(System::kDesktopEntryId), Qt::CaseInsensitive) == 0)
        m_settings.state().options[Settings::OpenWithAssociatedProgram] = false;
}

} // namespace Dravik::Gui
