/*
 * Picks the folder for speech recordings and a file path there that clashes with no earlier
 * recording. The name is built from the source file's name and the language code, with '/' and NUL
 * taken out, then shortened to fit the byte limit with room left for a part suffix and a counter.
 * A counter is added until neither a .wav nor an .mp3 with that name exists, and the path comes
 * back without extension.
 */
#include "speech/recordingname.h"

#include <QDir>
#include <QFileInfo>

namespace Dravik::Speaking {

namespace {

QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// Both extensions are tested because either may be written for the same base name.
bool taken(const QString &basePath)
{
    return QFileInfo::exists(basePath + QStringLiteral(".wav"))
        || QFileInfo::exists(basePath + QStringLiteral(".mp3"));
}

// Cuts a name so that it, reserve bytes and the longest suffix added later fit in 255 bytes.
QString fitName(QString name, int reserve = 0)
{
    // sizeof counts the terminating NUL, so 13 bytes are kept free: 242 bytes for a first part,
    // 233 with the 9-byte " (part 2)".
    const int limit = 255 - int(sizeof(" (99999).wav")) - reserve;
    // Cuts one UTF-16 unit at a time until the UTF-8 form fits.
    while (name.toUtf8().size() > limit)
        name.chop(1);
    // A cut that split a surrogate pair leaves its high half at the end; that half goes too.
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    return name;
}

} // namespace

QString recordingFolder(const QString &musicFolder, const QString &documentsFolder)
{
    if (!musicFolder.isEmpty() && QFileInfo(musicFolder).isDir())
        return withSlash(musicFolder);
    if (!documentsFolder.isEmpty() && QFileInfo(documentsFolder).isDir())
        return withSlash(documentsFolder);
    // Neither folder exists: the music path when given, else the documents path.
    return withSlash(musicFolder.isEmpty() ? documentsFolder : musicFolder);
}

QString recordingBasePath(
    const QString &folder, const QString &sourceFile, const QString &languageCode, int part)
{
    QString stem = QFileInfo(sourceFile).completeBaseName().trimmed();
    if (stem.isEmpty())
        stem = QStringLiteral("Speech");
    const QString code = languageCode.trimmed();
    QString name = code.isEmpty() ? stem : QStringLiteral("%1 [%2]").arg(stem, code);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.remove(QChar(0));
    const QString partSuffix = part > 1 ? QStringLiteral(" (part %1)").arg(part) : QString();
    // The part suffix is added after cutting, so it is never cut itself.
    name = fitName(name, int(partSuffix.toUtf8().size())) + partSuffix;

    const QString base = withSlash(folder) + name;
    if (!taken(base))
        return base;
    // Tries " (2)", " (3)", ... on the full base path until a free name turns up.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace Dravik::Speaking
