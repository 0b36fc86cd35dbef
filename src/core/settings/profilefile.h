#pragma once

#include "util/result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Dravik::Settings {

// A profile (".ini") file held in memory with the semantics of the Windows
// profile functions that the settings rely on: section and key names compare
// case-insensitively, the first of duplicate sections or keys wins, values are
// trimmed and lose one pair of enclosing quotes, a read value is cut to 254
// characters, and writing changes only the line of its key so that other
// lines, comments and the order survive. The text is UTF-8 on disk.
class ProfileFile
{
public:
    // Longest value a read returns: the profile read uses a 255-character
    // buffer that keeps one place for its terminating NUL.
    static constexpr int MaxReadLength = 254;
    // Largest file load() reads; a settings or language file is far smaller.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

    ProfileFile() = default;

    // Parses a profile text; LF or CR LF line breaks (the style is kept).
    static ProfileFile fromText(const QString &text);

    // Reads a file: NotFound when it does not exist, Unreadable when it cannot
    // be read, is not a regular file or is larger than MaxFileBytes, Damaged when it holds NUL bytes (not a
    // text file).
    static Result<ProfileFile> load(const QString &path);

    // Writes the text atomically: the old file stays intact when the write
    // fails (full disk, no permission).
    Status save(const QString &path) const;

    QString text() const;

    // The whole value of a key ("" for an empty value), nullopt when the
    // section or key is missing. Sections may be named with or without
    // their brackets, here and below.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // The profile read: the value cut to MaxReadLength characters, "" when
    // missing.
    QString read(const QString &section, const QString &key) const;

    // Sets key = value, adding the key at the end of its section or the
    // section at the end of the text when they are missing. Line breaks in the
    // value become spaces so that the value stays on its line.
    void write(const QString &section, const QString &key, const QString &value);

    bool hasSection(const QString &section) const;

    // The keys of a section in file order (the first section of that name).
    QStringList keys(const QString &section) const;

private:
    struct Line
    {
        enum Kind { Other, Section, Entry } kind = Other;
        QString name; // section or key name, trimmed
    };
    static Line classify(const QString &line);
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;

    QStringList m_lines;
    bool m_crlf = false;
    bool m_bom = false;
    bool m_endsWithBreak = true;
};

} // namespace Dravik::Settings
