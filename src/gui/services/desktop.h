#pragma once

#include <QString>

class QUrl;

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class Texts;

// Opens files, folders and pages with the desktop's programs; the user is told
// when that fails.
class Desktop
{
public:
    Desktop(Zelmar::ZelmarTranslator &component, const Texts &texts);

    bool open(const QUrl &url);
    bool openFile(const QString &path);

private:
    Zelmar::ZelmarTranslator &m_component;
    const Texts &m_texts;
};

} // namespace Dravik::Gui
