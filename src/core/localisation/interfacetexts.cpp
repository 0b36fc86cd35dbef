#include "localisation/interfacetexts.h"

#include "settings/options.h"
#include "text/coding.h"

namespace Dravik::Localisation {

namespace {

QString errorLine(const Error &error)
{
    return QStringLiteral("ErrInitLng: ") + error.message;
}

} // namespace

MenuTextTable buildMenuTextTable(const ResourceText &resourceText, QStringList *errors)
{
    MenuTextTable t;
    const auto reg = [&t](Menu menu, int index, const char *caption, const char *pictureId,
                         bool ellipsis = false, const char *shortcut = "") {
        t.registerMenuText({ menu, index }, QString::fromUtf8(caption), QLatin1String(pictureId), ellipsis,
            QLatin1String(shortcut));
    };
    const auto regText = [&t](Menu menu, int index, const QString &caption, const char *pictureId,
                             bool ellipsis = false, const char *shortcut = "") {
        t.registerMenuText(
            { menu, index }, caption, QLatin1String(pictureId), ellipsis, QLatin1String(shortcut));
    };
    const auto shown = [&t](Menu menu, int index) { return t.itemCaption({ menu, index }); };
    constexpr bool dots = true;

    reg(Menu::File, -1, "File", "");
    reg(Menu::F, 0, "Open source file", "201", dots, "Ctrl+O");
    reg(Menu::F, 1, "Translate all subtitle files in folder", "202", dots);
    reg(Menu::F, 2, "Translate all text files in folder", "203", dots);
    reg(Menu::F, 3, "Start translating", "204", false, "F2");
    reg(Menu::F, 4, "Cancel translation", "205", false, "Esc");
    reg(Menu::F, 5, "Save original text", "245", false, "Ctrl+Alt+S");
    regText(Menu::F, 6, shown(Menu::F, 5) + QStringLiteral(" as"), "246", dots);
    reg(Menu::F, 7, "Save translated text", "247", false, "Ctrl+S");
    regText(Menu::F, 8, shown(Menu::F, 7) + QStringLiteral(" as"), "248", dots);
    reg(Menu::F, 9, "Delete all text in the textboxes", "251", false, "Ctrl+Del");
    reg(Menu::F, 10, "Exit", "206", false, "Ctrl+Q");

    reg(Menu::Edit, -1, "Edit", "");
    reg(Menu::E, 0, "Undo", "253", false, "Ctrl+Z");
    reg(Menu::E, 1, "Redo", "270", false, "Ctrl+Y");
    reg(Menu::E, 2, "Cut", "254", false, "Ctrl+X");
    reg(Menu::E, 3, "Copy", "255", false, "Ctrl+C");
    reg(Menu::E, 4, "Paste", "256", false, "Ctrl+V");
    reg(Menu::E, 5, "Select all", "257", false, "Ctrl+A");
    reg(Menu::E, 6, "Find", "258", dots, "Ctrl+F");
    reg(Menu::E, 7, "Find Next", "259", false, "F3");
    reg(Menu::E, 8, "Replace", "260", dots, "Ctrl+H");
    reg(Menu::TagHTML, -1, "Format Text", "262");
    reg(Menu::Tag, 0, "Text color", "263", dots, "Alt+C");
    reg(Menu::Tag, 1, "Used previous color", "264", false, "Alt+P");
    reg(Menu::Tag, 2, "Italic", "265", false, "Alt+I");
    reg(Menu::Tag, 3, "Bold", "266", false, "Alt+B");
    reg(Menu::Tag, 4, "Underline", "267", false, "Alt+U");
    reg(Menu::Tag, 5, "Remove all tags", "268", false, "Alt+R");

    reg(Menu::Languages, -1, "Languages", "");
    reg(Menu::Proglanguage, -1, "User interface", "207");
    reg(Menu::ClipBoard, -1, "Translate the clipboard text", "239", false, "F9");
    reg(Menu::LngFile, -1, "Current language file", "208");
    reg(Menu::L, 0, "Check if there is a better language file to download", "217");
    reg(Menu::L, 1, "Open and edit to contibute", "215", dots, "F4");
    reg(Menu::L, 2, "Reread and refresh", "216", false, "F5");
    reg(Menu::L, 3, "Send current language file by mail", "218", dots);
    reg(Menu::L, 4, "Info about it", "220", dots);
    reg(Menu::Source, -1, "Translate from", "211");
    reg(Menu::SAutoLng, -1, "Automatically check language in the source text before translation", "210");
    reg(Menu::SChkLng, -1, "Detect language in the source text", "209", false, "F6");
    reg(Menu::Translated, -1, "Translate to", "214");
    reg(Menu::MultipleT, -1, "Allow multiple select of languages to translate into", "213");
    reg(Menu::MultipleDel, -1, "Deselect selected languages", "251");

    reg(Menu::Play, -1, "Speech", "");
    reg(Menu::TTS, 0, "Read", "276", false, "F10");
    reg(Menu::TTS, 1, "Pause", "277", false, "F11");
    reg(Menu::TTS, 2, "Stop", "278", false, "F12");
    reg(Menu::TTS, 3, "Record and save to file", "279", false, "Ctrl+R");
    reg(Menu::TTS, 5, "Save to file while read", "280");
    reg(Menu::TTS, 6, "Read original text instead of the translated", "281");
    reg(Menu::TTS, 7, "Read with the voice of the text's language, not the default voice", "261");
    reg(Menu::TTS, 8, "Auto encode recordings to MP3", "283");

    reg(Menu::Options, -1, "Options", "");
    reg(Menu::Codes, -1, "Save files with coding", "252");
    for (int i = 0; i < Settings::SaveCodingCount; ++i)
        regText(Menu::C, i, Text::codingName(Text::codingForMenuItem(i)), "");
    reg(Menu::CodeP, -1, "File codepage", "271");
    for (int i = 0; i < Settings::FileCodePageCount; ++i) {
        const Result<QString> name = resourceText(CodePageResourceBase + i);
        if (!name && errors)
            errors->append(errorLine(name.error()));
        regText(Menu::CP, i, name ? *name : QString(), "");
    }
    static constexpr const char *optionPictures[Settings::OptionCount]
        = { "228", "229", "230", "231", "232", "233", "234", "235", "240", "241", "242", "238", "243", "250",
              "249", "269", "219", "273", "272", "275", "236" };
    for (int k = 0; k < Settings::OptionCount; ++k) {
        const char *shortcut = k == Settings::UnicodeMenus ? "Ctrl+M"
            : k == Settings::ManualEditSection             ? "Ctrl+E"
                                                           : "";
        regText(Menu::O, k, Settings::Options[std::size_t(k)].caption, optionPictures[k], false, shortcut);
    }

    reg(Menu::Tools, -1, "Tools", "");
    reg(Menu::Tol, 0, "Settings", "100", dots);
    reg(Menu::Tol, 1, "Translation settings", "289", dots, "F8");
    reg(Menu::Tol, 2, "Translation statistics", "290", dots);
    reg(Menu::Tol, 3, "Create an MP3-File that is time synchronized with the translated text", "287", dots);
    reg(Menu::Tol, 4, "Encode WAV to MP3", "284", dots);
    reg(Menu::Tol, 5, "Decode MP3 to WAV", "285", dots);
    reg(Menu::Tol, 6, "Open built in Muzzo Mini", "282", dots);
    reg(Menu::Tol, 7, "Download my FREE Muzzo Mini with source code", "274", dots);
    reg(Menu::Tol, 8, "Open built in Currency Converter", "286", dots);
    reg(Menu::Tol, 9, "Refresh all exchange rates", "288", dots);
    reg(Menu::Tol, 10, "Download Zelmar ActiveX with source code", "274", dots, "Ctrl+G");

    reg(Menu::Help, -1, "Help", "");
    reg(Menu::H, 0, "Help contents", "221", dots, "F1");
    reg(Menu::H, 1, "Links", "222", dots, "Ctrl+L");
    reg(Menu::H, 2, "Check if there is a new program version", "223", dots, "F7");
    reg(Menu::H, 3, "Go to the homepage", "224", dots, "Ctrl+W");
    reg(Menu::H, 4, "e-mail me", "225", dots, "Ctrl+E");
    reg(Menu::H, 5, "Contribute", "244", dots, "Ctrl+U");
    reg(Menu::H, 6, "Donate", "226", dots, "Ctrl+D");
    reg(Menu::H, 7, "About", "227", dots, "Ctrl+I");

    reg(Menu::Pop, 0, "Show", "237", dots);
    regText(Menu::Pop, 1, shown(Menu::F, 10) + u' ', "206");
    regText(Menu::Pop, 2, shown(Menu::H, 7) + u' ', "227");
    regText(Menu::Pop, 3, shown(Menu::ClipBoard, -1), "239");
    return t;
}

InterfaceTexts::InterfaceTexts() = default;

InterfaceTexts InterfaceTexts::build(const ResourceText &resourceText)
{
    InterfaceTexts texts;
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
    texts.m_menus = buildMenuTextTable(resourceText, &texts.m_errors);

    // The English copy takes each caption as its item shows it.
    for (int i = 0; i < MenuTextCount && i < texts.m_menus.size(); ++i) {
        MenuText &entry = texts.m_menus.entry(i);
        const QString shown = texts.m_menus.itemCaption(entry.item);
        if (shown != entry.caption)
            entry.caption = shown;
        texts.m_english.menus[std::size_t(i)] = entry.caption;
    }
    texts.m_english.text = texts.m_messages;
    texts.m_english.tip = texts.m_tips;
    return texts;
}

QString InterfaceTexts::message(int n) const
{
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
    for (int i = 0; i < MenuTextCount && i < m_menus.size(); ++i) {
        MenuText &entry = m_menus.entry(i);
        entry.caption = m_english.menus[std::size_t(i)];
        m_menus.setItemCaption(entry.item, entry.caption);
    }
    m_messages = m_english.text;
    m_tips = m_english.tip;
}

} // namespace Dravik::Localisation
