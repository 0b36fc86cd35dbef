#pragma once

#include <QString>

namespace Dravik::Zelmar {

// The component's Tools object.
class Tools
{
public:
    // The form of a path to store in settings: absolute and clean, with a
    // final "/" for a folder. Linux paths need no short form; UTF-8 settings
    // keep every character.
    QString ShortPath(const QString &path) const;
    // Kept for callers that refresh the component's state; nothing is cached here.
    void RefreshAll() { }
};

} // namespace Dravik::Zelmar
