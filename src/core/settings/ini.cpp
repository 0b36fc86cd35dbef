/*
 * Reads and writes settings keys in two ways: in a profile file on disk, and inside a language
 * file's text held in memory. Disk writes take a SettingsFileLock, load the file (a missing file
 * starts empty), change one key and save; iniRead loads without a lock. The text functions work by
 * plain string searches over the whole text rather than by parsing lines.
 */
#include "settings/ini.h"

#include "settings/profilefile.h"
#include "settings/profilenumber.h"
#include "settings/settingkeys.h"

namespace Dravik::Settings {

QString sectionName(const QString &section)
{
    QString result = section;
    result.remove(u'[');
    result.remove(u']');
    return result;
}

QString iniRead(const QString &path, const QString &section, const QString &key)
{
    const Result<ProfileFile> file = ProfileFile::load(path);
    if (!file)
        return QString();
    return file->read(sectionName(section), key);
}

SettingsFileLock::SettingsFileLock(const QString &path)
    : m_lock(std::make_unique<QLockFile>(path + QStringLiteral(".lock")))
{
    // Writers hold it for milliseconds; a lock left by a dead process is taken over.
    m_lock->setStaleLockTime(10000);
    // tryLock waits up to 10 s. held becomes false only for LockFailedError, meaning another
    // process kept the lock. Other failures, such as a missing folder, count as held so that the
    // write goes on and reports its own error.
    if (!m_lock->tryLock(10000))
        m_held = m_lock->error() != QLockFile::LockFailedError;
}

Error SettingsFileLock::error(const QString &path) const
{
    return makeError(
        Error::Unwritable, QStringLiteral("Cannot write '%1': another program keeps it locked").arg(path));
}

namespace {

Result<ProfileFile> loadForWriting(const QString &path)
{
    Result<ProfileFile> file = ProfileFile::load(path);
    // A missing file becomes an empty profile, so the first write creates it. Any other load error
    // is returned, so an unreadable file is never overwritten.
    if (!file && file.errorCode() == Error::NotFound)
        return ProfileFile();
    return file;
}

} // namespace

Status iniWrite(const QString &path, const QString &section, const QString &key, const QString &value)
{
    // The lock covers the load, the change and the save together, so two processes never lose each
    // other's read-modify-write.
    const SettingsFileLock lock(path);
    if (!lock.held())
        return lock.error(path);
    Result<ProfileFile> file = loadForWriting(path);
    if (!file)
        return file.error();
    file.value().write(sectionName(section), key, value);
    return file->save(path);
}

Status iniAddValue(const QString &path, const QString &key, qint32 n)
{
    const SettingsFileLock lock(path);
    if (!lock.held())
        return lock.error(path);
    Result<ProfileFile> file = loadForWriting(path);
    if (!file)
        return file.error();
    const QString section = SettingsSection;
    // The current value plus n must fit in 32 bits; for example, 2147483647 + 1 is refused and
    // nothing is written.
    const Result<std::int64_t> sum
        = wholeNumber(numericValue(file->read(section, key)) + n, Int32Min, Int32Max);
    if (!sum)
        return sum.error();
    file.value().write(section, key, QString::number(*sum));
    return file->save(path);
}

qsizetype iniTextSearchStart(const QString &text)
{
    // The section is looked for after the last "//", at its second "/".
    const qsizetype slashes = text.lastIndexOf(QLatin1String("//"));
    // For "x//[Info]" the last "//" starts at 1, so the search starts at 2, the second slash.
    return slashes < 0 ? 0 : slashes + 1;
}

QString iniReadText(const QString &text, const QString &section, const QString &key)
{
    return iniReadTextFrom(text, iniTextSearchStart(text), section, key);
}

QString iniReadTextFrom(const QString &text, qsizetype from, const QString &section, const QString &key)
{
    // Any text of 9 characters or fewer gives "".
    if (text.size() <= 9)
        return QString();
    const qsizetype sectionPos = text.indexOf(section, from);
    if (sectionPos < 0)
        return QString();
    const QString needle = key + u'=';
    const qsizetype keyPos = text.indexOf(needle, sectionPos);
    if (keyPos < 0)
        return QString();
    const qsizetype start = keyPos + needle.size();
    // Texts in the boxes use CR LF; a bare LF is accepted as well.
    const qsizetype lf = text.indexOf(u'\n', start);
    if (lf < 0)
        return QString();
    // A CR before the LF is left out of the value, so "k=abc\r\n" gives "abc". When the LF follows
    // "=" at once, the value is "".
    const qsizetype end = (lf > start && text.at(lf - 1) == u'\r') ? lf - 1 : lf;
    return text.mid(start, end - start);
}

QString iniWriteText(const QString &text, const QString &section, const QString &key, const QString &value)
{
    if (key.isEmpty())
        return text;
    const qsizetype sectionPos = text.indexOf(section);
    if (sectionPos < 0)
        return text;
    const QString lineBreak = QStringLiteral("\r\n");
    const qsizetype headerClose = text.indexOf(u']', sectionPos);
    // If the header has no closing "]", the search for the key starts right after the section
    // text.
    const qsizetype afterHeader = headerClose < 0 ? sectionPos + section.size() : headerClose + 1;
    const QString needle = key + u'=';
    const qsizetype keyPos = text.indexOf(needle, afterHeader);
    const qsizetype nextClose = text.indexOf(u']', afterHeader);

    QString result = text;
    // The key belongs to the section only if it comes before the next "]" after the header. The
    // replacement runs through the line's LF, or to the text's end, so the old line break always
    // becomes CR LF.
    if (keyPos >= 0 && (nextClose < 0 || keyPos < nextClose)) {
        const qsizetype start = keyPos + needle.size();
        const qsizetype lf = text.indexOf(u'\n', start);
        const qsizetype end = lf < 0 ? text.size() : lf + 1;
        result.replace(start, end - start, value + lineBreak);
        return result;
    }
    // The key becomes the section's first line, right after the header.
    const qsizetype lf = text.indexOf(u'\n', afterHeader);
    if (lf < 0)
        return text + lineBreak + needle + value + lineBreak;
    const qsizetype breakStart = (lf > afterHeader && text.at(lf - 1) == u'\r') ? lf - 1 : lf;
    result.replace(breakStart, lf + 1 - breakStart, lineBreak + needle + value + lineBreak);
    return result;
}

} // namespace Dravik::Settings
