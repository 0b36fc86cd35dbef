#pragma once

#include "localisation/commandcatalog.h"
#include "localisation/menutexttable.h"
#include "util/result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace Dravik::Localisation {

// The entries of the menu text table, one per named item of the catalog.
inline constexpr int MenuTextCount = menuTextCount();
inline constexpr int MessageTextCount = 108;
inline constexpr int TipCount = 6;
// The component's resource text ids of the built-in English texts.
inline constexpr int TipResourceBase = 1500; // hints 1500..1505
inline constexpr int MessageResourceBase = 3000; // message texts 3000..3107
inline constexpr int CodePageResourceBase = 4000; // "File codepage" names 4000..4044
// The first entry of the "File codepage" items.
inline constexpr int FirstCodePageEntry = kCommandCatalog[int(CommandId::CodePage)].entry;

// Reads one of the component's resource texts by id.
using ResourceText = std::function<Result<QString>(int id)>;

// The English texts as built at start; the reference of language files, the
// fallback for missing translations and the source of machine translation.
struct EnglishTexts
{
    std::array<QString, MenuTextCount> menus;
    std::array<QString, MessageTextCount> text;
    std::array<QString, TipCount> tip;
};

// Registers the menu texts of the command catalog on a fresh table in the
// order of their entry numbers: captions built in, the "File codepage" names
// read from resources 4000 + item. A failed
// resource read leaves that caption empty and adds "ErrInitLng: " and the
// error to errors (when given), and the registration goes on.
MenuTextTable buildMenuTextTable(const ResourceText &resourceText, QStringList *errors = nullptr);

// The three interface text tables of the current language with the unchanging
// English copy.
class InterfaceTexts
{
public:
    InterfaceTexts();

    // Fills the tables at start-up in order: hints from 1500 + i, message
    // texts from 3000 + i, the menu texts, then the English copy. Each step
    // that fails keeps an empty text and is listed in errors().
    static InterfaceTexts build(const ResourceText &resourceText);

    // Message text n ("" outside 0..107).
    QString message(int n) const;
    void setMessage(int n, const QString &text);
    QString tip(int n) const;
    void setTip(int n, const QString &text);

    const MenuTextTable &menus() const { return m_menus; }
    MenuTextTable &menus() { return m_menus; }
    const EnglishTexts &english() const { return m_english; }

    // Copies the English texts back into the three tables.
    void revertToEnglish();

    // "ErrInitLng: ..." for each step of build() that failed.
    const QStringList &errors() const { return m_errors; }

private:
    MenuTextTable m_menus;
    std::array<QString, MessageTextCount> m_messages;
    std::array<QString, TipCount> m_tips;
    EnglishTexts m_english;
    QStringList m_errors;
};

} // namespace Dravik::Localisation
