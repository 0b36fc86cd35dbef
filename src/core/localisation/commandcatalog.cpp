#include "localisation/commandcatalog.h"

namespace Dravik::Localisation {

namespace {

// Each id names exactly one row, and the rows are in the order of their ids.
constexpr bool rowsInIdOrder()
{
    int id = 0;
    for (const CommandDefinition &definition : kCommandCatalog) {
        if (int(definition.id) != id++)
            return false;
    }
    return id == CommandCount;
}
static_assert(rowsInIdOrder(), "the catalog has one row per command id, in the order of the ids");

// Every entry number from 0 to the count belongs to exactly one item. A new
// item takes the next free number wherever its row stands, so no other entry
// moves.
constexpr bool entriesOnce()
{
    for (int n = 0; n < menuTextCount(); ++n) {
        int holders = 0;
        for (const CommandDefinition &definition : kCommandCatalog) {
            if (definition.entry >= 0 && n >= definition.entry && n < definition.entry + definition.count)
                ++holders;
        }
        if (holders != 1)
            return false;
    }
    return true;
}
static_assert(entriesOnce(), "each [Menus] entry number belongs to one item");

} // namespace

const CommandDefinition *findCommand(CommandId id)
{
    const int k = int(id);
    return k >= 0 && k < CommandCount ? &kCommandCatalog[k] : nullptr;
}

const CommandDefinition *findCommand(const MenuItemRef &item)
{
    for (const CommandDefinition &definition : kCommandCatalog) {
        if (definition.holds(item))
            return &definition;
    }
    return nullptr;
}

} // namespace Dravik::Localisation
