/*
 * Builds a settings snapshot from the shared state, the document's codings and the window's place,
 * and writes it, plus the window size, to the settings file under [Settings].
 */
#include "services/settingsstore.h"

#include "settings/ini.h"
#include "settings/settingsfile.h"

namespace Dravik::Gui {

namespace Keys = Settings::Keys;

SettingsStore::SettingsStore(Settings::SettingsState &state, const Document &document)
    : m_state(state)
    , m_document(document)
{
}

Settings::SettingsState SettingsStore::current() const
{
    Settings::SettingsState state = m_state;
    // With several target languages, the first one is stored as the single target language.
    if (state.multiple && !state.multipleTargets.isEmpty())
        state.targetLanguage = state.multipleTargets.first();
    state.code = m_document.coding;
    state.codePage = m_document.codePage;
    if (m_window) {
        const QPoint place = m_window->storedPosition();
        // Pixels become twips: a window at x 100 is stored with left 1500.
        state.top = place.y() * TwipsPerPixel;
        state.left = place.x() * TwipsPerPixel;
        state.windowState = m_window->storedState();
    }
    return state;
}

void SettingsStore::save()
{
    // The size is written only after the main save succeeded and only when a window is set; these
    // two extra writes go to the same file and their status is ignored.
    if (!Settings::saveSettingsFile(m_file, current()) || !m_window)
        return;
    const QSize size = m_window->storedSize();
    write(Keys::Width.key, QString::number(size.width() * TwipsPerPixel));
    write(Keys::Height.key, QString::number(size.height() * TwipsPerPixel));
}

QString SettingsStore::read(const QString &key) const
{
    return Settings::iniRead(m_file, Settings::SettingsSection, key);
}

Status SettingsStore::write(const QString &key, const QString &value)
{
    return Settings::iniWrite(m_file, Settings::SettingsSection, key, value);
}

} // namespace Dravik::Gui
