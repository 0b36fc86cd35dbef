/*
 * Reads the [Settings] keys of a version file through the profile reader and builds the
 * update-check texts from them. readVersionFile comes first; its release and comment feed
 * versionInformation, whose result the message builders append. Messages are pieced together from
 * numbered message texts, and sha256Matches and sha256DigestMatches check a download against the
 * file's hex sum.
 */
#include "system/versionfile.h"

#include "settings/ini.h"

#include <QCryptographicHash>

namespace Dravik::System {

namespace {

// Every line break these texts insert is CR LF.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

VersionFile readVersionFile(const QString &path)
{
    const auto read = [&path](const char *key) {
        return Settings::iniRead(path, QStringLiteral("Settings"), QLatin1String(key));
    };
    VersionFile file;
    file.version = read("Version").trimmed();
    // RunB4Quit, Comment and Restart keep their surrounding spaces; the other keys are trimmed.
    file.runB4Quit = read("RunB4Quit");
    file.downloadLink = read("Downloadlink").trimmed();
    file.downloadLinkAuto = read("DownloadlinkAuto").trimmed();
    file.downloadSha256 = read("DownloadlinkAutoSha256").trimmed();
    file.release = read("Release").trimmed();
    file.comment = read("Comment");
    file.restart = read("Restart");
    return file;
}

QDate parseReleaseDate(const QString &text)
{
    const QString t = text.trimmed();
    // Formats are tried in order and the first valid date wins: "3.4.2021" fails yyyy-MM-dd and
    // reads as 3 April 2021.
    for (const QString &format :
        { QStringLiteral("yyyy-MM-dd"), QStringLiteral("d.M.yyyy"), QStringLiteral("M/d/yyyy") }) {
        const QDate date = QDate::fromString(t, format);
        if (date.isValid())
            return date;
    }
    return {};
}

QString versionInformation(const VersionFile &file, const QString &releasedOn, const QLocale &locale)
{
    const QDate date = parseReleaseDate(file.release);
    // Text that matches no format is shown as written.
    const QString shown = date.isValid() ? locale.toString(date, QLocale::LongFormat) : file.release;
    QString text = releasedOn + QLatin1Char(' ') + shown + QLatin1Char('.') + kCrLf + kCrLf + file.comment;
    // The replacement runs over the whole text, so a "|" in releasedOn or the release text also
    // becomes a line break.
    text.replace(QLatin1Char('|'), kCrLf);
    return text;
}

bool versionDiffers(const QString &found, const QString &current)
{
    // An empty version, as from a missing key, never counts as different.
    return !found.isEmpty() && found != current;
}

QString versionQuestion(const MessageText &text, const QString &current, const QString &found,
    const QString &appTitle, const QString &information)
{
    return text(68) + QStringLiteral(" (") + current + QStringLiteral("), ") + text(69) + QStringLiteral(" (")
        + found + QStringLiteral(")  ") + text(70) + QLatin1Char(' ') + appTitle + QLatin1Char(' ') + text(71)
        + QLatin1Char('.') + information + kCrLf + kCrLf + text(72);
}

QString versionCurrentMessage(const MessageText &text, bool errorFlag, const QString &found,
    const QString &appTitle, const QString &information)
{
    // With the error flag, the version found is left out.
    if (errorFlag)
        return text(37) + QStringLiteral(", ") + text(74) + QStringLiteral(";-)") + information;
    return text(73) + QStringLiteral(" (") + found + QStringLiteral(") ") + text(70) + QLatin1Char(' ')
        + appTitle + QLatin1Char('.') + information;
}

QString versionCheckFailedMessage(const MessageText &text, const QString &appTitle, const QString &reason)
{
    return text(37)
        + QStringLiteral(": the check for a new version of %1 could not be made (%2), ").arg(appTitle, reason)
        + text(74) + QLatin1Char('.');
}

bool sha256Matches(const QByteArray &data, const QString &hexSum)
{
    return sha256DigestMatches(QCryptographicHash::hash(data, QCryptographicHash::Sha256), hexSum);
}

bool sha256DigestMatches(const QByteArray &digest, const QString &hexSum)
{
    QString sum = hexSum;
    sum.remove(QLatin1Char(' '));
    // With spaces removed, the sum must be exactly 64 characters.
    if (sum.size() != 64 || digest.size() != 32)
        return false;
    const QByteArray wanted = QByteArray::fromHex(sum.toLatin1());
    // Comparing the re-encoded bytes with the lowercased sum rejects any sum that is not made only
    // of hex digits.
    if (wanted.size() != 32 || wanted.toHex() != sum.toLower().toLatin1())
        return false;
    return digest == wanted;
}

} // namespace Dravik::System
