#include "app/toolbarcontroller.h"

#include "app/commanddispatch.h"
#include "app/commandtable.h"
#include "controls/buttonbar.h"
#include "controls/resourcepicture.h"
#include "localisation/menutexttable.h"
#include "settings/options.h"

namespace Dravik::Gui {

using Localisation::Menu;

namespace {

// The cancel button works while a translation runs.
constexpr int kCancelButton = 2;
// The button that shows option 7's check mark.
constexpr int kUnicodeMenusButton = 22;

} // namespace

const QList<ToolbarController::Button> &ToolbarController::buttons()
{
    static const QList<Button> table {
        { 201, { Menu::F, 0 } },
        { 204, { Menu::F, 3 } },
        { 205, { Menu::F, 4 } },
        { 247, { Menu::F, 7 } },
        { 251, { Menu::F, 9 } },
        { -1, {} },
        { 253, { Menu::E, 0 } },
        { 270, { Menu::E, 1 } },
        { 254, { Menu::E, 2 } },
        { 255, { Menu::E, 3 } },
        { 256, { Menu::E, 4 } },
        { 258, { Menu::E, 6 } },
        { 260, { Menu::E, 8 } },
        { 263, { Menu::Tag, 0 } },
        { 265, { Menu::Tag, 2 } },
        { 266, { Menu::Tag, 3 } },
        { 267, { Menu::Tag, 4 } },
        { -1, {} },
        { 239, { Menu::ClipBoard, -1 } },
        { 209, { Menu::SChkLng, -1 } },
        { 215, { Menu::L, 1 } },
        { 216, { Menu::L, 2 } },
        { 235, { Menu::O, Settings::UnicodeMenus } },
        { -1, {} },
        { 221, { Menu::H, 0 } },
    };
    return table;
}

ToolbarController::ToolbarController(
    ButtonBar &bar, CommandTable &commands, Zelmar::ZelmarTranslator &component, QObject *parent)
    : QObject(parent)
    , m_bar(bar)
    , m_commands(commands)
    , m_component(component)
{
    connect(&m_bar, &ButtonBar::clicked, this, &ToolbarController::clicked);
    connect(&m_bar, &ButtonBar::mouseEnter, this, &ToolbarController::mouseEnter);
    connect(&m_commands, &CommandTable::refreshed, this, &ToolbarController::follow);
}

void ToolbarController::build(const Localisation::MenuTextTable &table)
{
    m_bar.setLockUpdate(true);
    m_bar.clear();
    m_tips.clear();
    for (const Button &button : buttons()) {
        if (button.picture < 0) {
            m_bar.addSeparator();
            m_tips << QString();
            continue;
        }
        // The tip is the caption of the first menu text with the same picture, and its shortcut.
        QString tip;
        const QString id = QString::number(button.picture);
        for (const Localisation::MenuText &entry : table.entries()) {
            if (entry.pictureId != id)
                continue;
            tip = entry.caption;
            if (button.command.menu == Menu::L) {
                const int lngFile = table.findEntry({ Menu::LngFile, -1 });
                if (lngFile >= 0)
                    tip += QLatin1Char(' ') + table.entry(lngFile).caption.toLower();
            }
            tip += QStringLiteral("  (") + entry.shortcut + QLatin1Char(')');
            break;
        }
        m_bar.addButton(resourceIcon(&m_component, id), tip);
        m_tips << tip;
    }
    m_bar.setLockUpdate(false);
    follow();
}

void ToolbarController::follow()
{
    const QList<Button> &table = buttons();
    for (int i = 0; i < m_bar.buttonCount() && i < table.size(); ++i) {
        if (table.at(i).picture < 0)
            continue;
        m_bar.setButtonFlag(i, ButtonBar::Disabled, !m_commands.enabled(table.at(i).command));
    }
    if (kUnicodeMenusButton < m_bar.buttonCount())
        m_bar.setButtonFlag(
            kUnicodeMenusButton, ButtonBar::Checked, m_commands.checked({ Menu::O, Settings::UnicodeMenus }));
}

void ToolbarController::clicked(int index)
{
    const QList<Button> &table = buttons();
    if (index < 0 || index >= table.size() || table.at(index).picture < 0)
        return;
    if (translationRunning && translationRunning() && index != kCancelButton)
        return;
    m_commands.run(table.at(index).command);
    follow();
}

void ToolbarController::mouseEnter(int index)
{
    if (index < 0 || index >= m_tips.size())
        return;
    QString tip = m_tips.at(index);
    if (index == kClipboardButton)
        tip = clipboardButtonTip(
            tip, m_component.GetClipboardText(), charactersWord ? charactersWord() : QString());
    m_bar.setTip(index, tip);
}

} // namespace Dravik::Gui
