#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <functional>

namespace Dravik::System {

// The version file the home page serves (ver3.txt): a profile file with one
// [Settings] section naming the current release.
struct VersionFile
{
    QString version;
    // The download page, opened in the browser.
    QString downloadLink;
    // The installer itself, and its SHA-256 (hex) that a download must match
    // before it is offered to the desktop.
    QString downloadLinkAuto;
    QString downloadSha256;
    QString release;
    QString comment;
    QString runB4Quit;
    QString restart;
};

// Reads the file with the profile reader; missing keys stay empty.
VersionFile readVersionFile(const QString &path);

// The release date as written in the file (yyyy-MM-dd, or dd.MM.yyyy, or
// MM/dd/yyyy); an invalid date when it is none of these.
QDate parseReleaseDate(const QString &text);

// The information text: releasedOn (message text 80), " ", the release date
// as a long date (the file's text when it is no date), ".", two line breaks
// and the comment; every "|" becomes a line break (CR LF).
QString versionInformation(const VersionFile &file, const QString &releasedOn, const QLocale &locale);

// Whether the file names another version than the running one; a plain
// comparison, so an older release on the site is offered too.
bool versionDiffers(const QString &found, const QString &current);

// Message text by number.
using MessageText = std::function<QString(int)>;

// The download question (Yes download, No the download page, Cancel):
// texts 68 to 72 with both versions and the information text.
QString versionQuestion(const MessageText &text, const QString &current, const QString &found,
    const QString &appTitle, const QString &information);

// The answer without a new version: the newest-version text with the version
// found, or (error flag) the error and the network hint; the information follows.
QString versionCurrentMessage(const MessageText &text, bool errorFlag, const QString &found,
    const QString &appTitle, const QString &information);

// The answer when the check could not be made: message text 37, the reason,
// and the network hint (text 74). A failed check never claims that the
// program is current.
QString versionCheckFailedMessage(const MessageText &text, const QString &appTitle, const QString &reason);

// The largest version file read; a longer answer is no version file.
inline constexpr qint64 kMaxVersionFileBytes = 8 * 1024;

// Whether data has the SHA-256 given in hex (case and spaces ignored); false
// for an empty or malformed sum.
bool sha256Matches(const QByteArray &data, const QString &hexSum);
// The same for a SHA-256 digest already taken (32 bytes), as a download
// takes it while the data arrives.
bool sha256DigestMatches(const QByteArray &digest, const QString &hexSum);

} // namespace Dravik::System
