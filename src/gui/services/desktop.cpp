/*
 * Binds the component and the interface texts so callers can open a URL or local file with one
 * argument; openOnDesktop launches it and reports failures with the localised error word.
 */
#include "services/desktop.h"

#include "services/desktoppages.h"
#include "services/texts.h"

#include <QUrl>

namespace Dravik::Gui {

Desktop::Desktop(Zelmar::ZelmarTranslator &component, const Texts &texts)
    : m_component(component)
    , m_texts(texts)
{
}

bool Desktop::open(const QUrl &url)
{
    return openOnDesktop(url, m_component, m_texts.message(Message::ErrorOccurred));
}

bool Desktop::openFile(const QString &path)
{
    return open(QUrl::fromLocalFile(path));
}

} // namespace Dravik::Gui
