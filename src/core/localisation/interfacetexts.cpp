/*
 * Builds the current interface texts from the component's resource texts and keeps an English copy
 * of them. build() loads the hints and message texts, registers the menu table from the command
 * catalog, and then takes the English snapshot. revertToEnglish() copies that snapshot back into
 * all three tables. Failed resource reads never stop the build: the text stays empty and an
 * "ErrInitLng:" line is added to errors().
 */
#include "localisation/interfacetexts.h"

#include "localisation/commandcatalog.h"
#include "text/coding.h"

#include <vector>

namespace Dravik::Localisation {

namespace {

// Each failed read becomes one line of the errors() list.
QString errorLine(const Error &error)
{
    return QStringLiteral("ErrInitLng: ") + error.message;
}

} // namespace

MenuTextTable buildMenuTextTable(const ResourceText &resourceText, QStringList *errors)
{
    // The entries are registered in the order of their numbers, which are
    // their keys in a language file.
    struct Pending
    {
        const CommandDefinition *definition = nullptr;
        int k = 0; // the item within the row's run
        QString caption;
    };
    // One slot per entry number, indexed by definition.entry + k, so the registration below
    // follows entry numbers whatever order the catalog lists its definitions in.
    std::vector<Pending> pending(static_cast<std::size_t>(MenuTextCount));
    for (const CommandDefinition &definition : commandCatalog()) {
        // A definition covers entries() consecutive entry numbers, starting at its entry.
        for (int k = 0; k < definition.entries(); ++k) {
            QString caption;
            switch (definition.captions) {
            case CaptionSource::Written:
                caption = QString::fromUtf8(definition.caption);
                break;
            // Each item of the coding run is named after the coding that Text maps it to.
            case CaptionSource::Codings:
                caption = Text::codingName(Text::codingForMenuItem(k));
                break;
            // Item k of the code page run reads resource CodePageResourceBase + k; on failure the
            // caption stays "" and the error is recorded only when a list was given.
            case CaptionSource::CodePages: {
                const Result<QString> name = resourceText(CodePageResourceBase + k);
                if (!name && errors)
                    errors->append(errorLine(name.error()));
                caption = name ? *name : QString();
                break;
            }
            // Language items are registered here with an empty caption.
            case CaptionSource::Languages:
                break;
            }
            pending[std::size_t(definition.entry + k)] = { &definition, k, caption };
        }
    }
    MenuTextTable t;
    // Registration follows the slot order, and the slot index is the item's key in a language
    // file.
    for (const Pending &entry : pending) {
        t.registerMenuText(entry.definition->item(entry.k), entry.caption,
            QLatin1String(entry.definition->picture), entry.definition->ellipsis,
            QLatin1String(entry.definition->key));
    }
    return t;
}

InterfaceTexts::InterfaceTexts() = default;

InterfaceTexts InterfaceTexts::build(const ResourceText &resourceText)
{
    InterfaceTexts texts;
    // A successful read stores the text; a failed one keeps the empty default and logs the error,
    // and loading continues.
    const auto load = [&](int id, QString &target) {
        const Result<QString> text = resourceText(id);
        if (text)
            target = *text;
        else
            texts.m_errors.append(errorLine(text.error()));
    };
    for (int i = 0; i < TipCount; ++i)
        load(TipResourceBase + i, texts.m_tips[std::size_t(i)]);
    for (int i = 0; i < MessageTextCount; ++i)
        load(MessageResourceBase + i, texts.m_messages[std::size_t(i)]);
    // Menu resource failures go into the same error list as hint and message failures.
    texts.m_menus = buildMenuTextTable(resourceText, &texts.m_errors);

    // The English copy takes each caption as its item shows it.
    for (int i = 0; i < MenuTextCount && i < texts.m_menus.size(); ++i) {
        MenuText &entry = texts.m_menus.entry(i);
        const QString shown = texts.m_menus.itemCaption(entry.item);
        if (shown != entry.caption)
            entry.caption = shown;
        texts.m_english.menus[std::size_t(i)] = entry.caption;
    }
    // The snapshot is taken only after every table is filled, so it holds the built-in English
    // texts.
    texts.m_english.text = texts.m_messages;
    texts.m_english.tip = texts.m_tips;
    return texts;
}

QString InterfaceTexts::message(int n) const
{
    // An index outside 0..107 gives ""; setMessage and setTip below ignore such indexes.
    return n >= 0 && n < MessageTextCount ? m_messages[std::size_t(n)] : QString();
}

void InterfaceTexts::setMessage(int n, const QString &text)
{
    if (n >= 0 && n < MessageTextCount)
        m_messages[std::size_t(n)] = text;
}

QString InterfaceTexts::tip(int n) const
{
    return n >= 0 && n < TipCount ? m_tips[std::size_t(n)] : QString();
}

void InterfaceTexts::setTip(int n, const QString &text)
{
    if (n >= 0 && n < TipCount)
        m_tips[std::size_t(n)] = text;
}

void InterfaceTexts::revertToEnglish()
{
    // Restores each entry's caption and pushes it to its item, so the visible menu changes as well
    // as the table.
    for (int i = 0; i < MenuTextCount && i < m_menus.size(); ++i) {
        MenuText &entry = m_menus.entry(i);
        entry.caption = m_english.menus[std::size_t(i)];
        m_menus.setItemCaption(entry.item, entry.caption);
    }
    m_messages = m_english.text;
    m_tips = m_english.tip;
}

} // namespace Dravik::Localisation
