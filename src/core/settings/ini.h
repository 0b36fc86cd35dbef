#pragma once

#include "util/result.h"

#include <QLockFile>
#include <QString>

#include <memory>

namespace Dravik::Settings {

// The lock of a settings file while one process reads, changes and writes it
// back: a QLockFile beside it (path + ".lock"), so that two programs running
// at once (the window, a command, a second command) never lose each other's
// update. A lock that cannot be created because the folder is missing or not
// writable is no lock at all, and the write that follows reports why.
class SettingsFileLock
{
public:
    explicit SettingsFileLock(const QString &path);
    // False when another process held the lock for the whole wait.
    bool held() const { return m_held; }
    Error error(const QString &path) const;

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = true;
};

// The settings access that the rest of the program uses, on a profile file on
// disk (the settings file) and on the text of a language file held in memory.

// A section name as the profile file stores it: every "[" and "]" removed, so
// callers may pass "Settings" or "[Settings]".
QString sectionName(const QString &section);

// The value of key in section of the file, cut to 254 characters; "" when
// the file, section or key is missing or the file cannot be read.
QString iniRead(const QString &path, const QString &section, const QString &key);

// Writes key = value into section of the file, creating the file, section or
// key as needed; the file is replaced atomically. A file that exists but
// cannot be read is left alone (Unreadable / Damaged), never overwritten.
Status iniWrite(const QString &path, const QString &section, const QString &key, const QString &value);

// [Settings] key := its numeric value + n, written back as decimal text. The
// sum is a 32-bit total; one that would overflow is refused (Error::Damaged)
// and the file stays as it was.
Status iniAddValue(const QString &path, const QString &key, qint32 n);

// Reads key from a language file's text: the section (e.g. "[Info]", given
// with its brackets) is searched after the last "//" of the text (from the
// start when there is none), then the first "key=" after the section, case
// sensitive and not bounded by the next section; the value runs to the end
// of its line. "" for a text of 9 characters or fewer, a missing section or
// key, or a value with no line break after it.
QString iniReadText(const QString &text, const QString &section, const QString &key);

// Where iniReadText starts looking for sections: just after the first "/" of
// the last "//" of the text, 0 when there is none. Callers that read many
// values of one text find it once and use iniReadTextFrom.
qsizetype iniTextSearchStart(const QString &text);

// iniReadText with the search start already found.
QString iniReadTextFrom(const QString &text, qsizetype from, const QString &section, const QString &key);

// Sets key in a language file's text and returns the new text. The section
// (with brackets) is searched from the start; when the key is in that section
// its value is replaced up to the end of its line, otherwise "key=value"
// becomes the section's first line. An empty key or a missing section leaves
// the text unchanged. New line breaks are CR LF.
QString iniWriteText(const QString &text, const QString &section, const QString &key, const QString &value);

} // namespace Dravik::Settings
