#pragma once

#include "localisation/commandcatalog.h"

#include <QObject>
#include <QStringList>

namespace Dravik::Localisation {
class MenuTextTable;
}
namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class ButtonBar;
class CommandTable;
class RunState;
class Texts;

// The toolbar: its buttons from the toolbar places of the command catalog,
// their tips from the menu texts, and clicks that run the buttons' commands.
// Every button follows its item's enabled state and check mark at every
// refresh of the command table.
class ToolbarController : public QObject
{
    Q_OBJECT

public:
    struct Button
    {
        int picture; // -1 for a separator
        Localisation::MenuItemRef command;
        Localisation::CommandId id = Localisation::CommandId::Count;
    };
    // The buttons by index.
    static const QList<Button> &buttons();
    // The index of a command's button, -1 when it has none.
    static int buttonOf(Localisation::CommandId id);

    // While the run state is busy only the cancel button does anything.
    ToolbarController(ButtonBar &bar, CommandTable &commands, Zelmar::ZelmarTranslator &component,
        const RunState &run, const Texts &texts, QObject *parent = nullptr);

    // (Re)builds the buttons with their tips from the current menu texts.
    void build(const Localisation::MenuTextTable &table);
    // Buttons follow their items.
    void follow();

private:
    void clicked(int index);
    void mouseEnter(int index);

    ButtonBar &m_bar;
    CommandTable &m_commands;
    Zelmar::ZelmarTranslator &m_component;
    const RunState &m_run;
    const Texts &m_texts;
    QStringList m_tips;
};

} // namespace Dravik::Gui
