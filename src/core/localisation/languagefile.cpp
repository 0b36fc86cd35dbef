/*
 * Writes, parses and checks ".lng" language files, and turns texts into and out of machine
 * translation. Writing builds numbered sections from an English and a translated LanguageTexts,
 * renders each key as a "N~English" line followed by a "N=value" line, and wraps the result with
 * the [Info], [Find] and [Replace] parts before saving it as UTF-8. Reading decodes the file, and
 * LanguageFile parses it into per-section key maps while noting each unusable line.
 * readLanguageTexts then pulls every expected key and lists the missing ones, and
 * languageFileReport formats both lists. Machine translation sends one line per text in
 * forEachText order and maps the answer back by position.
 */
#include "localisation/languagefile.h"

#include "settings/ini.h"
#include "system/files.h"
#include "text/codepages.h"
#include "text/coding.h"
#include "text/textcodec.h"
#include "text/textfile.h"

namespace Dravik::Localisation {

namespace {

// Every written line ends in CR LF; the parser also accepts a bare LF.
const QString kCrLf = QStringLiteral("\r\n");

// Blanks around a translated line go; other characters stay.
QString trimBlanks(const QString &line)
{
    // Only spaces and tabs are cut, unlike QString::trimmed(): "  Datei\t" gives "Datei", and a
    // leading non-breaking space stays.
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
    // This order is the line order of a machine translation in both directions. Reordering it
    // would shift every translated text onto the wrong slot.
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
    // Counts one line per text in forEachText order; it matches the number of lines
    // machineTranslationSource produces.
    return MenuTextCount + MessageTextCount + int(uiTexts.size()) + int(speechTexts.size()) + TipCount
        + int(languages.size());
}

LanguageFileInfo newLanguageFileInfo(const QString &title, const QString &version, const QString &language,
    const QDate &today, const QLocale &locale)
{
    LanguageFileInfo info;
    // The short locale date serves as both the translation stamp and the edit time. For title
    // "App" and version "2.1", translation becomes "App Ver: 2.1  " followed by the date, with two
    // spaces before it.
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
    // Each entry carries its key, the English reference and the translated value.
    const auto add = [](LanguageFileSection &section, int key, const QString &en, const QString &value) {
        section.entries.append({ key, en, value });
    };
    LanguageFileSection menus { QStringLiteral("Menus"), {} };
    for (int n = 0; n < MenuTextCount; ++n)
        add(menus, n, english.menus[std::size_t(n)], translated.menus[std::size_t(n)]);
    LanguageFileSection text { QStringLiteral("Text"), {} };
    for (int n = 0; n < MessageTextCount; ++n)
        add(text, n, english.text[std::size_t(n)], translated.text[std::size_t(n)]);
    // Interface and speech texts share the [Text] section at offset keys. value(j) gives "" when
    // the translated list is shorter than the English one.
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
    // Sections are written in the order Menus, Text, Tip, Languages.
    return { menus, text, tip, languages };
}

QString languageFileBody(const QList<LanguageFileSection> &sections)
{
    QString body;
    // The reservation only sets capacity and does not limit the body's size.
    body.reserve(64 * 1024);
    for (qsizetype s = 0; s < sections.size(); ++s) {
        // An empty line separates each section from the one before it.
        if (s > 0)
            body += kCrLf;
        body += u'[' + sections.at(s).name + u']' + kCrLf;
        for (const LanguageFileEntry &entry : sections.at(s).entries) {
            const QString key = QString::number(entry.key);
            // Key 5 is written as "5~Open" followed by "5=<translation>"; parse() skips the "~"
            // line, so only the "=" line gives a value.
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
    // FromCatalogs appears only when set, so files without a catalog carry no such key.
    if (!info.fromCatalogs.isEmpty())
        line("FromCatalogs", info.fromCatalogs);
    for (const char *section : { "Find", "Replace" }) {
        text += kCrLf + u'[' + QString::fromLatin1(section) + u']' + kCrLf;
        // Writes empty keys 1..FindReplacePairs for each of [Find] and [Replace].
        for (int k = 1; k <= FindReplacePairs; ++k)
            text += QString::number(k) + u'=' + kCrLf;
    }
    text += kCrLf + body;
    return text;
}

QString languageFilePath(const QString &folder, const QString &name)
{
    // Folder "/a" with name "de" gives "/a/de.lng", "/a/" gives the same, and an empty folder
    // gives "de.lng".
    const bool joined = folder.isEmpty() || folder.endsWith(QLatin1Char('/'));
    return folder + (joined ? QString() : QStringLiteral("/")) + name + QStringLiteral(".lng");
}

Status writeLanguageFile(const QString &path, const QString &text)
{
    return Text::saveTextFile(path, text, Text::Utf8, 0);
}

Result<QString> loadLanguageFileText(const QString &path)
{
    // Reads at most MaxLanguageFileBytes; a read error is passed on unchanged.
    const Result<QByteArray> bytes = System::readRegularFile(path, MaxLanguageFileBytes);
    if (!bytes)
        return bytes.error();
    // Only the decoded text is kept from Text::decodeText's result.
    return Text::decodeText(*bytes, 1, Text::resolveCodePage(0)).text;
}

namespace {

// The sections whose keys are numbers.
bool numberedSection(const QString &section)
{
    // Sections are stored as their whole bracketed header line, so the names here keep their
    // brackets.
    static const QStringList numbered { QStringLiteral("[Menus]"), QStringLiteral("[Text]"),
        QStringLiteral("[Tip]"), QStringLiteral("[Languages]"), QStringLiteral("[Find]"),
        QStringLiteral("[Replace]") };
    return numbered.contains(section);
}

bool allDigits(QStringView text)
{
    // An empty key is not a number, so "=x" in a numbered section never becomes key 0.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

LanguageFile::LanguageFile(QString text)
    : m_text(std::move(text))
{
    // Parsing at construction means value(), info() and problems() are ready at once.
    parse();
}

void LanguageFile::addProblem(int line, const QString &section, QStringView key, const QString &reason)
{
    // Every problem is counted, but only the first MaxLanguageFileProblems are kept, each with its
    // key cut to 40 characters.
    ++m_problemCount;
    if (m_problems.size() < MaxLanguageFileProblems)
        m_problems.append({ line, section, key.left(40).toString(), reason });
}

void LanguageFile::parse()
{
    // All parsed state is reset, so setValue() can run parse() again on the new text.
    m_values.clear();
    m_problems.clear();
    m_problemCount = 0;
    QString section;
    QHash<QString, QString> *values = nullptr;
    // Records the first line of each section and key pair, so later duplicates can be reported
    // with that line.
    QHash<QString, int> firstLine; // section + '\n' + key -> line that gave it
    const QStringView all(m_text);
    int lineNumber = 0;
    for (qsizetype start = 0; start < all.size();) {
        // A last line without LF ends at the text's end; start then passes the size and the loop
        // stops.
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        QStringView line = all.mid(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        // A bracketed line without "=" starts a section. A section that is repeated reuses the
        // same map, and duplicate keys across its parts are still caught.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && !trimmed.contains(u'=')) {
            section = trimmed.toString();
            values = &m_values[section];
            continue;
        }
        // Lines before the first section (the header) have no map and are skipped.
        if (!values || trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue; // the header, empty lines and comments
        const qsizetype equals = line.indexOf(u'=');
        const qsizetype tilde = line.indexOf(u'~');
        // "N~English text": the English text of the value line that follows.
        if (tilde >= 0 && (equals < 0 || tilde < equals) && allDigits(line.left(tilde).trimmed()))
            continue;
        if (equals < 0) {
            addProblem(lineNumber, section, trimmed, QStringLiteral("the line has no \"=\""));
            continue;
        }
        const QStringView rawKey = line.left(equals);
        QString key = rawKey.trimmed().toString();
        if (key.isEmpty()) {
            addProblem(lineNumber, section, key, QStringLiteral("the line has no key before \"=\""));
            continue;
        }
        // Numbered sections take at most nine digits, so toInt() cannot overflow. Normalising
        // makes "05" and "5" the same key, and the second one is reported as a duplicate.
        if (numberedSection(section)) {
            if (!allDigits(key) || key.size() > 9) {
                addProblem(lineNumber, section, key, QStringLiteral("the key is not a number"));
                continue;
            }
            key = QString::number(key.toInt()); // "05" is key 5
        }
        QStringView value = line.mid(equals + 1);
        // "5 = text": the blanks around "=" belong to neither side.
        if (rawKey.size() > 0 && rawKey.back().isSpace())
            value = value.trimmed();
        if (value.size() > MaxLanguageValueLength) {
            addProblem(lineNumber, section, key,
                QStringLiteral("the value is longer than %1 characters").arg(MaxLanguageValueLength));
            continue;
        }
        // The first value of a key wins; each later line with that key becomes a problem that
        // cites the line in use.
        const QString lineKey = section + u'\n' + key;
        if (const auto earlier = firstLine.constFind(lineKey); earlier != firstLine.cend()) {
            addProblem(lineNumber, section, key,
                QStringLiteral("the key was given before, on line %1, which is used").arg(*earlier));
            continue;
        }
        firstLine.insert(lineKey, lineNumber);
        values->insert(key, value.toString());
    }
}

QString LanguageFile::value(const QString &section, const QString &key) const
{
    const auto found = m_values.constFind(section);
    if (found == m_values.cend())
        return QString();
    // The key is normalised the same way as in parse(), so value("[Tip]", "03") finds key 3.
    QString wanted = key.trimmed();
    if (numberedSection(section) && allDigits(wanted) && wanted.size() <= 9)
        wanted = QString::number(wanted.toInt());
    return found->value(wanted);
}

void LanguageFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // The whole text is rewritten by the ini writer and parsed again, so values and problems
    // always match m_text.
    m_text = Settings::iniWriteText(m_text, section, key, value);
    parse();
}

LanguageFileInfo LanguageFile::info() const
{
    // Info keys are looked up exactly as languageFileText writes them.
    const QString section = QStringLiteral("[Info]");
    LanguageFileInfo info;
    info.translation = value(section, QStringLiteral("Translation"));
    info.language = value(section, QStringLiteral("Language"));
    info.editedBy = value(section, QStringLiteral("EditedBy"));
    info.editedTime = value(section, QStringLiteral("YourEditedTime"));
    info.email = value(section, QStringLiteral("e-Mail"));
    info.comment = value(section, QStringLiteral("Comment"));
    info.startUpMsg = value(section, QStringLiteral("StartUpMsg"));
    info.fromCatalogs = value(section, QStringLiteral("FromCatalogs"));
    return info;
}

LanguageRead readLanguageTexts(const LanguageFile &file, int uiTextCount, int speechTextCount)
{
    LanguageRead read;
    // Negative counts give empty lists, and their loops below do not run.
    read.texts.uiTexts.resize(qMax(0, uiTextCount));
    read.texts.speechTexts.resize(qMax(0, speechTextCount));
    read.texts.languages.resize(LanguageNameCount);
    // An empty value counts as missing, just like an absent key.
    const auto get = [&](const QString &section, int key, QString &target) {
        target = file.value(section, key);
        if (target.isEmpty())
            read.missing.append({ section, key });
    };
    const QString menus = QStringLiteral("[Menus]");
    const QString text = QStringLiteral("[Text]");
    const QString tip = QStringLiteral("[Tip]");
    const QString languages = QStringLiteral("[Languages]");
    for (int n = 0; n < MenuTextCount; ++n)
        get(menus, n, read.texts.menus[std::size_t(n)]);
    for (int n = 0; n < MessageTextCount; ++n)
        get(text, n, read.texts.text[std::size_t(n)]);
    for (int j = 0; j < uiTextCount; ++j)
        get(text, UiTextKeyBase + j, read.texts.uiTexts[j]);
    for (int j = 0; j < speechTextCount; ++j)
        get(text, SpeechTextKeyBase + j, read.texts.speechTexts[j]);
    for (int n = 0; n < TipCount; ++n)
        get(tip, n, read.texts.tip[std::size_t(n)]);
    for (int n = 0; n < LanguageNameCount; ++n)
        get(languages, n, read.texts.languages[n]);
    // The file is complete only if no key is missing; otherwise the first missing key is exposed
    // on its own.
    read.complete = read.missing.isEmpty();
    if (!read.complete) {
        read.missingSection = read.missing.first().section;
        read.missingKey = read.missing.first().key;
    }
    return read;
}

QString languageFileReport(
    const QString &path, const LanguageFile &file, const LanguageRead &read, int maxKeys)
{
    QStringList parts;
    if (!read.missing.isEmpty()) {
        QStringList keys;
        // With maxKeys 3 and 5 missing keys, three are named and " and 2 more" follows.
        for (qsizetype k = 0; k < read.missing.size() && k < maxKeys; ++k)
            keys << read.missing.at(k).section + u' ' + QString::number(read.missing.at(k).key);
        QString line
            = QStringLiteral("Missing or empty in %1: %2").arg(path, keys.join(QStringLiteral(", ")));
        if (read.missing.size() > maxKeys)
            line += QStringLiteral(" and %1 more").arg(read.missing.size() - maxKeys);
        parts << line + u'.';
    }
    if (file.problemCount() > 0) {
        QStringList lines { QStringLiteral("Lines that could not be used:") };
        // Problem lines show only the file name after the last "/".
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        for (const LanguageFileProblem &problem : file.problems())
            lines << QStringLiteral("%1 line %2, %3 key \"%4\": %5.")
                         .arg(name)
                         .arg(problem.line)
                         .arg(problem.section.isEmpty() ? QStringLiteral("no section") : problem.section,
                             problem.key, problem.reason);
        // Problems beyond the stored ones are summed up by count alone.
        if (file.problemCount() > file.problems().size())
            lines << QStringLiteral("... and %1 more.").arg(file.problemCount() - file.problems().size());
        parts << lines.join(u'\n');
    }
    return parts.join(QStringLiteral("\n\n"));
}

CatalogUse applyCaptionCatalog(
    const LanguageTexts &english, LanguageTexts &translated, const CaptionCatalog &catalog)
{
    CatalogUse use;
    // An empty catalog changes nothing and reports zero use.
    if (catalog.isEmpty())
        return use;
    // A target is replaced only when the catalog knows its English source; each replacement adds
    // to use.texts.
    const auto take = [&](const QString &source, QString &target) {
        const std::optional<QString> found = catalog.translate(source);
        if (!found)
            return false;
        target = *found;
        ++use.texts;
        return true;
    };
    for (int n = 0; n < MenuTextCount; ++n)
        use.menus += take(english.menus[std::size_t(n)], translated.menus[std::size_t(n)]) ? 1 : 0;
    for (int n = 0; n < MessageTextCount; ++n)
        take(english.text[std::size_t(n)], translated.text[std::size_t(n)]);
    // Bounded by both lists, so a shorter translated list is never indexed past its end.
    for (qsizetype j = 0; j < english.uiTexts.size() && j < translated.uiTexts.size(); ++j)
        take(english.uiTexts.at(j), translated.uiTexts[j]);
    for (qsizetype j = 0; j < english.speechTexts.size() && j < translated.speechTexts.size(); ++j)
        take(english.speechTexts.at(j), translated.speechTexts[j]);
    return use;
}

bool needsUnicodeMenus(const QString &caption)
{
    for (const QChar c : caption) {
        // Any character with a code above 256 makes the caption need Unicode menus.
        if (c.unicode() > 256)
            return true;
    }
    return false;
}

QString machineTranslationSource(const LanguageTexts &english)
{
    QString source;
    source.reserve(32 * 1024);
    // Each text becomes one line ending in CR LF, so line k of the answer belongs to text k in
    // forEachText order.
    forEachText(english, [&source](const QString &t) { source += t + kCrLf; });
    return source;
}

Result<LanguageTexts> machineTranslatedTexts(const LanguageTexts &english, const QString &answer)
{
    // Lines end in CR LF; a bare LF is taken as well, and the break after
    // the last line does not start another one.
    QString normalised = answer;
    // "a\r\nb\r\n" becomes "a\nb" and then the lines "a" and "b"; an empty answer gives no lines.
    normalised.replace(kCrLf, QStringLiteral("\n"));
    if (normalised.endsWith(u'\n'))
        normalised.chop(1);
    const QStringList lines = normalised.isEmpty() ? QStringList() : normalised.split(u'\n');
    // Fewer than MinimumTranslatedLines lines is treated as damage, and the message compares the
    // line count with the expected count.
    if (lines.size() < MinimumTranslatedLines)
        return makeError(Error::Damaged,
            QStringLiteral("The translation came back with %1 of %2 lines")
                .arg(lines.size())
                .arg(english.lineCount()));
    // The copy starts from English, so an empty or absent line leaves that text in English.
    LanguageTexts translated = english;
    qsizetype k = 0;
    forEachText(translated, [&](QString &t) {
        // value() gives "" past the last line, so a short answer keeps the English texts at the
        // end.
        const QString line = lines.value(k++);
        if (!line.isEmpty())
            t = trimBlanks(line);
    });
    return translated;
}

} // namespace Dravik::Localisation
