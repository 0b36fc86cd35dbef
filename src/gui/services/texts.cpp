/*
 * Wraps the interface text table: messages by their enum entry number, menu captions by entry or
 * by command through the command catalog, and a few composed strings for box names and save
 * errors.
 */
#include "services/texts.h"

#include "localisation/captioncatalog.h"
#include "localisation/interfacetexts.h"

namespace Dravik::Gui {

Texts::Texts(const Localisation::InterfaceTexts &texts, QString title)
    : m_texts(texts)
    , m_title(std::move(title))
{
}

QString Texts::message(Message text) const
{
    return m_texts.message(int(text));
}

QString Texts::menuText(int entry) const
{
    // Any entry outside the table, negative ones included, gives an empty string instead of
    // reading past it.
    return entry >= 0 && entry < m_texts.menus().size() ? m_texts.menus().entry(entry).caption : QString();
}

QString Texts::menuText(Localisation::CommandId command) const
{
    const Localisation::CommandDefinition *definition = Localisation::findCommand(command);
    return definition ? menuText(definition->entry) : QString();
}

QString Texts::caption(Localisation::CommandId command) const
{
    const Localisation::CommandDefinition *definition = Localisation::findCommand(command);
    if (!definition)
        return QString();
    // Only the part before the first tab is kept, which drops the shortcut text, and the access
    // keys are removed.
    QString caption = Localisation::withoutAccessKeys(
        m_texts.menus().itemCaption(definition->item()).section(QLatin1Char('\t'), 0, 0));
    // Trailing dots, spaces and ellipsis characters are chopped one by one, so "Save As..."
    // becomes "Save As".
    while (caption.endsWith(u'.') || caption.endsWith(u' ') || caption.endsWith(QChar(0x2026)))
        caption.chop(1);
    return caption;
}

QString Texts::boxName(int box) const
{
    // Any box number other than 1 names the translated box.
    return message(box == 1 ? Message::SourceText : Message::TranslatedText);
}

QString Texts::saveFailed(const QString &path) const
{
    return message(Message::ErrorOccurred) + QStringLiteral(", ") + message(Message::CouldNotSave)
        + QStringLiteral(" '") + path + QLatin1Char('\'');
}

std::function<QString(int)> Texts::byNumber() const
{
    // The function captures this, so it must not be called after this Texts object is gone.
    return [this](int n) { return m_texts.message(n); };
}

} // namespace Dravik::Gui
