#include "localisation/languagefile.h"

#include "settings/ini.h"
#include "text/coding.h"
#include "text/textfile.h"

namespace Dravik::Localisation {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Blanks around a translated line go; other characters stay.
QString trimBlanks(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(line.at(start)))
        ++start;
    while (end > start && blank(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

// Calls f(text) for every text of a LanguageTexts in file order.
template <typename Texts, typename F> void forEachText(Texts &texts, F &&f)
{
    for (auto &t : texts.menus)
        f(t);
    for (auto &t : texts.text)
        f(t);
    for (auto &t : texts.uiTexts)
        f(t);
    for (auto &t : texts.speechTexts)
        f(t);
    for (auto &t : texts.tip)
        f(t);
    for (auto &t : texts.languages)
        f(t);
}

} // namespace

int LanguageTexts::lineCount() const
{
    return MenuTextCount + MessageTextCount + int(uiTexts.size()) + int(speechTexts.size()) + TipCount
        + int(languages.size());
}

LanguageFileInfo newLanguageFileInfo(const QString &title, const QString &version, const QString &language,
    const QDate &today, const QLocale &locale)
{
    LanguageFileInfo info;
    const QString date = locale.toString(today, QLocale::ShortFormat);
    info.translation = title + QStringLiteral(" Ver: ") + version + QStringLiteral("  ") + date;
    info.language = language;
    info.editedTime = date;
    return info;
}

LanguageTexts englishLanguageTexts(const EnglishTexts &english, const QStringList &uiTexts,
    const QStringList &speechTexts, const QStringList &languageNames)
{
    LanguageTexts texts;
    texts.menus = english.menus;
    texts.text = english.text;
    texts.uiTexts = uiTexts;
    texts.speechTexts = speechTexts;
    texts.tip = english.tip;
    texts.languages = languageNames;
    return texts;
}

QList<LanguageFileSection> languageFileSections(const LanguageTexts &english, const LanguageTexts &translated)
{
    const auto add = [](LanguageFileSection &section, int key, const QString &en, const QString &value) {
        section.entries.append({ key, en, value });
    };
    LanguageFileSection menus { QStringLiteral("Menus"), {} };
    for (int n = 0; n < MenuTextCount; ++n)
        add(menus, n, english.menus[std::size_t(n)], translated.menus[std::size_t(n)]);
    LanguageFileSection text { QStringLiteral("Text"), {} };
    for (int n = 0; n < MessageTextCount; ++n)
        add(text, n, english.text[std::size_t(n)], translated.text[std::size_t(n)]);
    for (int j = 0; j < english.uiTexts.size(); ++j)
        add(text, UiTextKeyBase + j, english.uiTexts.at(j), translated.uiTexts.value(j));
    for (int j = 0; j < english.speechTexts.size(); ++j)
        add(text, SpeechTextKeyBase + j, english.speechTexts.at(j), translated.speechTexts.value(j));
    LanguageFileSection tip { QStringLiteral("Tip"), {} };
    for (int n = 0; n < TipCount; ++n)
        add(tip, n, english.tip[std::size_t(n)], translated.tip[std::size_t(n)]);
    LanguageFileSection languages { QStringLiteral("Languages"), {} };
    for (int n = 0; n < english.languages.size(); ++n)
        add(languages, n, english.languages.at(n), translated.languages.value(n));
    return { menus, text, tip, languages };
}

QString languageFileBody(const QList<LanguageFileSection> &sections)
{
    QString body;
    body.reserve(64 * 1024);
    for (qsizetype s = 0; s < sections.size(); ++s) {
        if (s > 0)
            body += kCrLf;
        body += u'[' + sections.at(s).name + u']' + kCrLf;
        for (const LanguageFileEntry &entry : sections.at(s).entries) {
            const QString key = QString::number(entry.key);
            body += key + u'~' + entry.english + kCrLf;
            body += key + u'=' + entry.value + kCrLf;
        }
    }
    return body;
}

QString languageFileText(const QString &header, const LanguageFileInfo &info, const QString &body)
{
    QString text = header + kCrLf + kCrLf;
    text += QStringLiteral("[Info]") + kCrLf;
    const auto line = [&text](const char *key, const QString &value) {
        text += QString::fromLatin1(key) + u'=' + value + kCrLf;
    };
    line("Translation", info.translation);
    line("Language", info.language);
    line("EditedBy", info.editedBy);
    line("YourEditedTime", info.editedTime);
    line("e-Mail", info.email);
    line("Comment", info.comment);
    line("StartUpMsg", info.startUpMsg);
    for (const char *section : { "Find", "Replace" }) {
        text += kCrLf + u'[' + QString::fromLatin1(section) + u']' + kCrLf;
        for (int k = 1; k <= FindReplacePairs; ++k)
            text += QString::number(k) + u'=' + kCrLf;
    }
    text += kCrLf + body;
    return text;
}

QString languageFilePath(const QString &folder, const QString &name)
{
    return folder + name + QStringLiteral(".lng");
}

Status writeLanguageFile(const QString &path, const QString &text)
{
    return Text::saveTextFile(path, text, Text::Utf8, 0);
}

LanguageFile::LanguageFile(QString text)
    : m_text(std::move(text))
    , m_searchStart(Settings::iniTextSearchStart(m_text))
{
}

QString LanguageFile::value(const QString &section, const QString &key) const
{
    return Settings::iniReadTextFrom(m_text, m_searchStart, section, key);
}

QHash<int, QString> LanguageFile::numberedValues(const QString &section, int maxKey) const
{
    // value() finds the first "key=" at or after the section's name, even
    // inside a longer key ("12=" in "112="). The same first match, for all
    // keys at once: at each "=", every run of digits ending there (that is a
    // number as written, without leading zeros) is a key found at that place
    // unless it was found earlier.
    QHash<int, QString> values;
    if (m_text.size() <= 9 || maxKey < 0)
        return values;
    const qsizetype sectionPos = m_text.indexOf(section, m_searchStart);
    if (sectionPos < 0)
        return values;
    const int maxDigits = int(QString::number(maxKey).size());
    const QChar *text = m_text.constData();
    for (qsizetype p = m_text.indexOf(u'=', sectionPos); p >= 0; p = m_text.indexOf(u'=', p + 1)) {
        int key = 0;
        int scale = 1;
        for (int length = 1; length <= maxDigits && p - length >= sectionPos; ++length) {
            const QChar c = text[p - length];
            if (c < u'0' || c > u'9')
                break;
            key += (c.unicode() - u'0') * scale;
            scale *= 10;
            if ((length > 1 && c == u'0') || key > maxKey || values.contains(key))
                continue;
            const qsizetype start = p + 1;
            const qsizetype lf = m_text.indexOf(u'\n', start);
            if (lf < 0) {
                // value() gives "" for a key not ended by a line break.
                values.insert(key, QString());
                continue;
            }
            const qsizetype end = (lf > start && text[lf - 1] == u'\r') ? lf - 1 : lf;
            values.insert(key, m_text.mid(start, end - start));
        }
    }
    return values;
}

void LanguageFile::setValue(const QString &section, const QString &key, const QString &value)
{
    m_text = Settings::iniWriteText(m_text, section, key, value);
    m_searchStart = Settings::iniTextSearchStart(m_text);
}

LanguageFileInfo LanguageFile::info() const
{
    const QString section = QStringLiteral("[Info]");
    LanguageFileInfo info;
    info.translation = value(section, QStringLiteral("Translation"));
    info.language = value(section, QStringLiteral("Language"));
    info.editedBy = value(section, QStringLiteral("EditedBy"));
    info.editedTime = value(section, QStringLiteral("YourEditedTime"));
    info.email = value(section, QStringLiteral("e-Mail"));
    info.comment = value(section, QStringLiteral("Comment"));
    info.startUpMsg = value(section, QStringLiteral("StartUpMsg"));
    return info;
}

LanguageRead readLanguageTexts(const LanguageFile &file, int uiTextCount, int speechTextCount)
{
    LanguageRead read;
    read.texts.uiTexts.resize(qMax(0, uiTextCount));
    read.texts.speechTexts.resize(qMax(0, speechTextCount));
    read.texts.languages.resize(LanguageNameCount);
    QHash<QString, QHash<int, QString>> sections;
    const auto get = [&](const QString &section, int key, QString &target) {
        auto found = sections.find(section);
        if (found == sections.end())
            found
                = sections.insert(section, file.numberedValues(section, SpeechTextKeyBase + speechTextCount));
        target = found->value(key);
        if (!target.isEmpty())
            return true;
        read.missingSection = section;
        read.missingKey = key;
        return false;
    };
    const QString menus = QStringLiteral("[Menus]");
    const QString text = QStringLiteral("[Text]");
    const QString tip = QStringLiteral("[Tip]");
    const QString languages = QStringLiteral("[Languages]");
    for (int n = 0; n < MenuTextCount; ++n)
        if (!get(menus, n, read.texts.menus[std::size_t(n)]))
            return read;
    for (int n = 0; n < MessageTextCount; ++n)
        if (!get(text, n, read.texts.text[std::size_t(n)]))
            return read;
    for (int j = 0; j < uiTextCount; ++j)
        if (!get(text, UiTextKeyBase + j, read.texts.uiTexts[j]))
            return read;
    for (int j = 0; j < speechTextCount; ++j)
        if (!get(text, SpeechTextKeyBase + j, read.texts.speechTexts[j]))
            return read;
    for (int n = 0; n < TipCount; ++n)
        if (!get(tip, n, read.texts.tip[std::size_t(n)]))
            return read;
    for (int n = 0; n < LanguageNameCount; ++n)
        if (!get(languages, n, read.texts.languages[n]))
            return read;
    read.complete = true;
    return read;
}

bool needsUnicodeMenus(const QString &caption)
{
    for (const QChar c : caption) {
        if (c.unicode() > 256)
            return true;
    }
    return false;
}

QString machineTranslationSource(const LanguageTexts &english)
{
    QString source;
    source.reserve(32 * 1024);
    forEachText(english, [&source](const QString &t) { source += t + kCrLf; });
    return source;
}

Result<LanguageTexts> machineTranslatedTexts(const LanguageTexts &english, const QString &answer)
{
    // Lines end in CR LF; a bare LF is taken as well, and the break after
    // the last line does not start another one.
    QString normalised = answer;
    normalised.replace(kCrLf, QStringLiteral("\n"));
    if (normalised.endsWith(u'\n'))
        normalised.chop(1);
    const QStringList lines = normalised.isEmpty() ? QStringList() : normalised.split(u'\n');
    if (lines.size() < MinimumTranslatedLines)
        return makeError(Error::Damaged,
            QStringLiteral("The translation came back with %1 of %2 lines")
                .arg(lines.size())
                .arg(english.lineCount()));
    LanguageTexts translated = english;
    qsizetype k = 0;
    forEachText(translated, [&](QString &t) {
        const QString line = lines.value(k++);
        if (!line.isEmpty())
            t = trimBlanks(line);
    });
    return translated;
}

} // namespace Dravik::Localisation
