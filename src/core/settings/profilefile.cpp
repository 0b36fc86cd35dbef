/*
 * Keeps a profile text as a list of lines and answers each read or write by scanning those lines
 * again, so comments, blank lines and order survive a round trip. load() decodes the bytes as
 * UTF-16 after a byte order mark, otherwise as UTF-8 with an optional mark, falling back to
 * Latin-1. It hands the text to fromText(), which records the line-break style and whether the
 * text ended with a break, and text() and save() rebuild the text from those flags. Lookups
 * classify lines one by one; findSection() and findKey() return the first match, so a later
 * duplicate is ignored. write() edits one line or adds lines and never removes any.
 */
#include "settings/profilefile.h"

#include "system/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace Dravik::Settings {

namespace {

QString unquoted(QString value)
{
    // Only a matching pair of the same quote kind is removed: 'a' becomes a, but "a' stays as it
    // is, and a lone quote character (size 1) is kept.
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

QString singleLine(QString text)
{
    // CR LF is replaced first, so it becomes one space rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// Callers may name a section with or without its brackets.
QString bareSection(const QString &section)
{
    QString result = section;
    result.remove(u'[');
    result.remove(u']');
    return result.trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ProfileFile::Line ProfileFile::classify(const QString &line)
{
    const QString t = line.trimmed();
    Line result;
    // A line that starts with "[" is a section even without its "]": "[Main" names Main.
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        result.kind = Line::Section;
        result.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    } else if (!t.startsWith(u';')) {
        const qsizetype eq = t.indexOf(u'=');
        if (eq > 0) {
            result.kind = Line::Entry;
            result.name = t.left(eq).trimmed();
        }
    }
    return result;
}

ProfileFile ProfileFile::fromText(const QString &text)
{
    ProfileFile file;
    // A single CR LF anywhere makes the whole text come back with CR LF line breaks.
    file.m_crlf = text.contains(QLatin1String("\r\n"));
    file.m_lines = text.split(u'\n');
    for (QString &line : file.m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // split() leaves an empty last piece after a final line break.
    file.m_endsWithBreak = text.isEmpty() || text.endsWith(u'\n');
    // Empty text splits into one empty piece, which is removed here and leaves no lines; "a\n"
    // becomes ["a"] with the break flag set.
    if (file.m_endsWithBreak && !file.m_lines.isEmpty())
        file.m_lines.removeLast();
    return file;
}

Result<ProfileFile> ProfileFile::load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return makeError(Error::NotFound, QStringLiteral("The file '%1' does not exist.").arg(path));
    if (info.isDir())
        return makeError(Error::Unreadable, QStringLiteral("'%1' is a folder, not a file.").arg(path));
    // A FIFO or a link to a device is refused rather than waited on or read
    // without end.
    const Result<QByteArray> read = System::readRegularFile(path, MaxFileBytes);
    if (!read)
        return read.error();
    const QByteArray &bytes = *read;

    QString text;
    bool bom = false;
    // FF FE is little-endian. The two mark bytes are dropped before decoding, and m_bom stays
    // false, so save() writes such a file back as UTF-8 without a mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // A Unicode profile file as Windows writes it; NUL bytes are normal here.
        QStringDecoder decoder(
            bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = decoder.decode(bytes.mid(2));
    } else {
        // The NUL check applies only outside UTF-16, where NUL bytes are normal.
        if (bytes.contains('\0'))
            return makeError(
                Error::Damaged, QStringLiteral("'%1' is damaged: it is not a text file.").arg(path));
        QByteArray body = bytes;
        if (body.startsWith("\xEF\xBB\xBF")) {
            bom = true;
            body.remove(0, 3);
        }
        QStringDecoder decoder(QStringConverter::Utf8);
        text = decoder.decode(body);
        // A file written in a legacy 8-bit code page: every byte keeps a
        // character, and the next save stores it as UTF-8.
        if (decoder.hasError())
            text = QString::fromLatin1(body);
    }
    ProfileFile result = fromText(text);
    // The mark is remembered only for UTF-8 files, so save() puts it back.
    result.m_bom = bom;
    return result;
}

Status ProfileFile::save(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the path only on commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(
            Error::Unwritable, QStringLiteral("Cannot write '%1': %2").arg(path, file.errorString()));
    QByteArray bytes = text().toUtf8();
    if (m_bom)
        bytes.prepend("\xEF\xBB\xBF");
    // A short write and a failed commit both report Unwritable; without a commit the target file
    // is left untouched.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return makeError(
            Error::Unwritable, QStringLiteral("Cannot write '%1': %2").arg(path, file.errorString()));
    return Done {};
}

QString ProfileFile::text() const
{
    const QString lineBreak = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString result = m_lines.join(lineBreak);
    // Lines ["a","b"] with CR LF and the break flag give "a\r\nb\r\n".
    if (m_endsWithBreak && !m_lines.isEmpty())
        result += lineBreak;
    return result;
}

int ProfileFile::findSection(const QString &section) const
{
    const QString wanted = bareSection(section);
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line line = classify(m_lines.at(i));
        if (line.kind == Line::Section && sameName(line.name, wanted))
            return i;
    }
    return -1;
}

// The exclusive end of a section: the index of the next header, or the line count. keys() and
// write() rely on it.
int ProfileFile::sectionEnd(int sectionLine) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (classify(m_lines.at(i)).kind == Line::Section)
            return i;
    }
    return int(m_lines.size());
}

int ProfileFile::findKey(int sectionLine, const QString &key) const
{
    const QString wanted = key.trimmed();
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const Line line = classify(m_lines.at(i));
        // Stopping at the next header means a key in a later section of the same name is never
        // found.
        if (line.kind == Line::Section)
            break;
        if (line.kind == Line::Entry && sameName(line.name, wanted))
            return i;
    }
    return -1;
}

std::optional<QString> ProfileFile::value(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    if (s < 0)
        return std::nullopt;
    const int k = findKey(s, key);
    if (k < 0)
        return std::nullopt;
    const QString &line = m_lines.at(k);
    // The value is the text after the first "=", so "k=a=b" yields "a=b". It is trimmed before
    // unquoting.
    return unquoted(line.mid(line.indexOf(u'=') + 1).trimmed());
}

QString ProfileFile::read(const QString &section, const QString &key) const
{
    QString result = value(section, key).value_or(QString());
    if (result.size() > MaxReadLength) {
        // Never keep half of a surrogate pair at the cut.
        const bool splitsPair = result.at(MaxReadLength - 1).isHighSurrogate();
        result.truncate(splitsPair ? MaxReadLength - 1 : MaxReadLength);
    }
    return result;
}

void ProfileFile::write(const QString &section, const QString &key, const QString &value)
{
    const QString entry = singleLine(key.trimmed()) + u'=' + singleLine(value);
    const int s = findSection(section);
    if (s < 0) {
        // A new section is set apart from the text above it by a blank line, unless the text is
        // empty or already ends with a blank line.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + singleLine(bareSection(section)) + u']');
        m_lines.append(entry);
        // The added entry is now the last line, so the text ends with a break after it.
        m_endsWithBreak = true;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines[k] = entry;
        return;
    }
    // New keys go after the section's last line that is not blank, so the
    // blank line before the next section stays where it was.
    int pos = sectionEnd(s);
    // Header at 0, entry at 1, blank at 2, next header at 3: sectionEnd gives 3, pos steps back to
    // 2 and the entry lands at 2, moving the blank to 3. The loop stops at s+1, so an empty
    // section gets the entry right after its header.
    while (pos - 1 > s && m_lines.at(pos - 1).trimmed().isEmpty())
        --pos;
    m_lines.insert(pos, entry);
    // An entry inserted as the last line makes the text end with a break.
    if (pos == m_lines.size() - 1)
        m_endsWithBreak = true;
}

bool ProfileFile::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

QStringList ProfileFile::keys(const QString &section) const
{
    QStringList result;
    const int s = findSection(section);
    if (s < 0)
        return result;
    const int end = sectionEnd(s);
    // Only the first section of that name is listed, up to its end.
    for (int i = s + 1; i < end; ++i) {
        const Line line = classify(m_lines.at(i));
        if (line.kind == Line::Entry)
            result.append(line.name);
    }
    return result;
}

} // namespace Dravik::Settings
