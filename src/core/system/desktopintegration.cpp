/*
 * Ties the program into an XDG desktop: an autostart entry, and the program as the default
 * application for a subtitle extension's MIME type. desktopFolders reads the XDG variables, and
 * every path here is built from its result. setDefaultApplication rewrites mimeapps.list text
 * without touching files. assocRegister writes the program's own desktop entry, recording the
 * user's earlier default there, and then the user's list. assocRemove puts that earlier default
 * back. Owner lookups walk the mimeapps.list files, then the mimeinfo.cache files, and the first
 * entry found wins.
 */
#include "system/desktopintegration.h"

#include "subtitle/formatregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Dravik::System {

namespace {

// The section header is compared with whole trimmed lines.
const QString kDefaultSection = QStringLiteral("[Default Applications]");

QString folderFromEnvironment(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // Relative values are invalid by the XDG rules and ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    // Unset, empty or relative values fall back to the given folder under the home folder.
    return QDir::home().filePath(fallback);
}

// Writes the whole file or nothing: the previous file stays on any failure.
Status writeWhole(const QString &path, const QString &text)
{
    // Missing parent folders are created first.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return makeError(Error::Unwritable, QStringLiteral("Cannot create the folder of %1").arg(path));
    // QSaveFile writes to a temporary file and replaces the target only on a successful commit,
    // which fails if any write failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(Error::Unwritable, path + QStringLiteral(": ") + file.errorString());
    file.write(text.toUtf8());
    if (!file.commit())
        return makeError(Error::Unwritable, path + QStringLiteral(": ") + file.errorString());
    return Done {};
}

Result<QString> readWhole(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty text rather than an error, so an absent list acts like one
    // without entries.
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly))
        return makeError(Error::Unreadable, path + QStringLiteral(": ") + file.errorString());
    return QString::fromUtf8(file.readAll());
}

Status removeFile(const QString &path)
{
    // A file that is already missing counts as removed.
    if (QFile::exists(path) && !QFile::remove(path))
        return makeError(Error::Unwritable, QStringLiteral("Cannot remove %1").arg(path));
    return Done {};
}

// String values of desktop entries escape the backslash.
QString escapeValue(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // Newlines are escaped too, so a value stays on its one line.
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

bool isSection(const QString &line)
{
    // Any line starting with '[' ends the section before it; callers pass trimmed lines.
    return line.startsWith(QLatin1Char('['));
}

// The value of key in section of a desktop-style text; "" when absent.
QString sectionValue(const QString &text, const QString &section, const QString &key)
{
    bool inSection = false;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (isSection(line)) {
            // A later header of the same name enters the section again, so duplicate sections are
            // searched too.
            inSection = line == section;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines that start with '='; the first matching key wins.
        if (inSection && eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

DesktopFolders desktopFolders()
{
    const auto list = [](const char *name, const QString &fallback) {
        QStringList dirs;
        // An empty value counts as unset.
        const QString value = qEnvironmentVariable(name);
        // The fallback is used when the variable is unset or empty; empty pieces between ':' are
        // skipped.
        for (const QString &dir :
            (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            // Only absolute paths count.
            if (dir.startsWith(QLatin1Char('/')))
                dirs << dir;
        }
        return dirs;
    };
    DesktopFolders folders { folderFromEnvironment("XDG_CONFIG_HOME", QStringLiteral(".config")),
        folderFromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share")) };
    folders.configDirs = list("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    folders.dataDirs = list("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    // Lowercased names feed the "<desktop>-mimeapps.list" file names.
    folders.desktops
        = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return folders;
}

QString desktopExecWord(const QString &programPath)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Quoting is needed only if some character is reserved; a plain path comes back as it is.
    bool quote = false;
    for (const QChar c : programPath)
        quote = quote || reserved.contains(c);
    if (!quote)
        return programPath;
    QString out;
    for (const QChar c : programPath) {
        // Inside the double quotes only these four characters get a backslash. "/a b$c" becomes
        // "\"/a b\\$c\"", and escapeValue then doubles that backslash in the entry.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString autostartEntryPath(const DesktopFolders &folders)
{
    return folders.configHome + QStringLiteral("/autostart/") + QLatin1String(kDesktopEntryId);
}

Status setAutostart(bool remove, const QString &programPath, const DesktopFolders &folders)
{
    const QString path = autostartEntryPath(folders);
    // Removal deletes only the entry file; a missing one counts as done.
    if (remove)
        return removeFile(path);
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Dravik\n"
                                         "Comment=Translator of subtitles, texts and the clipboard\n"
                                         "Exec=%1\n"
                                         "Icon=dravik\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(escapeValue(desktopExecWord(programPath)));
    return writeWhole(path, entry);
}

QString mimeTypeForExtension(const QString &extension)
{
    QString ext = extension.toLower();
    // ".SRT" and "srt" are both looked up as "srt".
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    const Subtitle::SubtitleFormat *format = Subtitle::formatOf(Subtitle::formatForExtension(ext));
    // The format's first MIME type is used; an unknown extension gives "".
    return format ? format->mimeTypes().first() : QString();
}

QStringList subtitleMimeTypes()
{
    QStringList types;
    for (const Subtitle::SubtitleFormat *format : Subtitle::allFormats())
        types += format->mimeTypes();
    return types;
}

QString associationEntryPath(const DesktopFolders &folders)
{
    return folders.dataHome + QStringLiteral("/applications/") + QLatin1String(kDesktopEntryId);
}

QString mimeAppsListPath(const DesktopFolders &folders)
{
    return folders.configHome + QStringLiteral("/mimeapps.list");
}

QString defaultApplication(const QString &mimeAppsText, const QString &mimeType)
{
    return sectionValue(mimeAppsText, kDefaultSection, mimeType);
}

QString setDefaultApplication(const QString &mimeAppsText, const QString &mimeType, const QString &desktopId)
{
    QStringList lines = mimeAppsText.split(QLatin1Char('\n'));
    // The empty piece after a final newline is dropped, so the join adds back exactly one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString newLine = mimeType + QLatin1Char('=') + desktopId + QLatin1Char(';');
    qsizetype sectionAt = -1;
    bool inSection = false;
    bool done = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (isSection(line)) {
            inSection = line == kDefaultSection;
            // New keys go only into the first [Default Applications] section.
            if (inSection && sectionAt < 0)
                sectionAt = i;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq <= 0 || line.left(eq).trimmed() != mimeType)
            continue;
        // After the first match is rewritten, every later line for this type is removed, in any
        // such section; an empty desktopId removes them all.
        if (done || desktopId.isEmpty()) {
            // i-- keeps the loop on the line that moved into the removed slot.
            lines.removeAt(i--);
        } else {
            lines[i] = newLine;
            done = true;
        }
    }
    if (!done && !desktopId.isEmpty()) {
        if (sectionAt < 0) {
            // An empty line goes before a new section unless the text is empty or already ends
            // blank.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << kDefaultSection << newLine;
        } else {
            // The key goes right after the section header.
            lines.insert(sectionAt + 1, newLine);
        }
    }
    // Empty input with id "x.desktop" for "text/vtt" yields "[Default
    // Applications]\ntext/vtt=x.desktop;\n".
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

namespace {

// The mimeapps.list files in the order the desktop consults them.
QStringList mimeAppsLists(const DesktopFolders &folders)
{
    // The order is: config home, config dirs, the data home's applications, then each data dir's
    // applications. In each folder the desktop-specific lists come before the plain one.
    QStringList folderList { folders.configHome };
    folderList += folders.configDirs;
    folderList << folders.dataHome + QStringLiteral("/applications");
    for (const QString &dir : folders.dataDirs)
        folderList << dir + QStringLiteral("/applications");
    QStringList lists;
    for (const QString &folder : folderList) {
        for (const QString &desktop : folders.desktops)
            lists << folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list");
        lists << folder + QStringLiteral("/mimeapps.list");
    }
    return lists;
}

QStringList mimeInfoCaches(const DesktopFolders &folders)
{
    QStringList caches { folders.dataHome + QStringLiteral("/applications/mimeinfo.cache") };
    for (const QString &dir : folders.dataDirs)
        caches << dir + QStringLiteral("/applications/mimeinfo.cache");
    return caches;
}

QString firstEntry(const QString &list)
{
    // "a.desktop;b.desktop;" gives "a.desktop"; leading empty items are skipped.
    return list.section(QLatin1Char(';'), 0, 0, QString::SectionSkipEmpty).trimmed();
}

} // namespace

QString assocOwner(const QString &extension, const DesktopFolders &folders)
{
    const QString mimeType = mimeTypeForExtension(extension);
    if (mimeType.isEmpty())
        return {};
    // Unreadable lists and lists without a value for the type do not stop the search.
    for (const QString &list : mimeAppsLists(folders)) {
        const Result<QString> text = readWhole(list);
        if (const QString id = text ? firstEntry(defaultApplication(*text, mimeType)) : QString();
            !id.isEmpty())
            return id;
    }
    // The caches are consulted only when no list names a default.
    for (const QString &cache : mimeInfoCaches(folders)) {
        const Result<QString> text = readWhole(cache);
        if (const QString id
            = text ? firstEntry(sectionValue(*text, QStringLiteral("[MIME Cache]"), mimeType)) : QString();
            !id.isEmpty())
            return id;
    }
    return {};
}

QStringList associationSources(const DesktopFolders &folders)
{
    return mimeAppsLists(folders) + mimeInfoCaches(folders);
}

QString userAssocOwner(const QString &extension, const DesktopFolders &folders)
{
    const QString mimeType = mimeTypeForExtension(extension);
    if (mimeType.isEmpty())
        return {};
    const Result<QString> text = readWhole(mimeAppsListPath(folders));
    // Only the user's own list in the config home is read.
    return text ? firstEntry(defaultApplication(*text, mimeType)) : QString();
}

QString replacedDefault(const DesktopFolders &folders)
{
    const Result<QString> entry = readWhole(associationEntryPath(folders));
    if (!entry)
        return {};
    // Reads the key that assocRegister writes into the program's own entry.
    const QString prefix = QLatin1String(kReplacedDefaultKey) + u'=';
    for (const QString &line : entry->split(u'\n')) {
        // The value after the prefix is taken from the trimmed line as it stands.
        const QString value
            = line.trimmed().startsWith(prefix) ? line.trimmed().mid(prefix.size()) : QString();
        // Only a plain desktop entry id is given back to the desktop's list.
        if (!value.isEmpty() && value.endsWith(QLatin1String(".desktop")) && !value.contains(u'/')
            && !value.contains(u';') && !value.contains(u'\\'))
            return value;
    }
    return {};
}

Status assocRegister(const QString &extension, const QString &programPath, const QString &description,
    const DesktopFolders &folders)
{
    const QString mimeType = mimeTypeForExtension(extension);
    if (mimeType.isEmpty())
        return makeError(Error::Unsupported, QStringLiteral("No file type is known for .%1").arg(extension));
    // The program path must name an existing regular file.
    if (!QFileInfo(programPath).isFile())
        return makeError(Error::NotFound, QStringLiteral("Can't find EXE-File:\r\n\r\n") + programPath);

    const Result<QString> list = readWhole(mimeAppsListPath(folders));
    // The error returns before anything is written.
    if (!list)
        return list.error(); // an unreadable list is never replaced
    // The user's own earlier default is kept in the entry, so that turning
    // the association off gives it back; registering again keeps the first.
    QString replaced = firstEntry(defaultApplication(*list, mimeType));
    // When this program is already the default, the earlier default it recorded is kept instead of
    // itself.
    if (replaced == QLatin1String(kDesktopEntryId))
        replaced = replacedDefault(folders);
    // The MimeType line lists the types of every known format, not only this extension's; an empty
    // description falls back to a fixed name.
    QString entry = QStringLiteral("[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Name=Dravik\n"
                                   "Comment=%1\n"
                                   "Exec=%2 %f\n"
                                   "Icon=dravik\n"
                                   "Terminal=false\n"
                                   "Categories=Utility;Qt;\n"
                                   "MimeType=%3;\n")
                        .arg(escapeValue(description.isEmpty() ? QStringLiteral("Dravik") : description),
                            escapeValue(desktopExecWord(programPath)), subtitleMimeTypes().join(u';'));
    if (!replaced.isEmpty())
        entry += QLatin1String(kReplacedDefaultKey) + u'=' + escapeValue(replaced) + u'\n';
    // The entry is written before the list, so the list is not changed to name an entry that
    // failed to write.
    if (const Status written = writeWhole(associationEntryPath(folders), entry); !written)
        return written;
    return writeWhole(mimeAppsListPath(folders),
        setDefaultApplication(*list, mimeType, QString::fromLatin1(kDesktopEntryId)));
}

Status assocRemove(const QString &extension, const DesktopFolders &folders)
{
    // A type nobody knows, or a user default held by another program, is left as it is and counts
    // as done.
    const QString mimeType = mimeTypeForExtension(extension);
    // Only the user's own default is this program's to remove.
    if (mimeType.isEmpty() || userAssocOwner(extension, folders) != QLatin1String(kDesktopEntryId))
        return Done {};
    const Result<QString> list = readWhole(mimeAppsListPath(folders));
    if (!list)
        return list.error();
    // The user's earlier default comes back; without one the key goes.
    if (const Status written = writeWhole(
            mimeAppsListPath(folders), setDefaultApplication(*list, mimeType, replacedDefault(folders)));
        !written)
        return written;
    // The entry file goes only after the list has been rewritten.
    return removeFile(associationEntryPath(folders));
}

} // namespace Dravik::System
