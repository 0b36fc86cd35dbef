/*
 * Builds the texts and choices around the interface language: it maps a stored setting to a menu
 * position, reads the locale's names and the user's account name, and picks the first-start
 * language. It also composes the first-start greeting, the questions about missing or incomplete
 * files, the language file information and the machine translation texts. Each function is a
 * string builder that reads message texts through the MessageText callback and keeps no state, so
 * they can be called in any order.
 */
#include "localisation/interfacelanguage.h"

#include <pwd.h>
#include <unistd.h>

namespace Dravik::Localisation {

int interfaceLanguageFromSetting(int stored)
{
    // Position 57 (the user's own file) stays valid; -1 or 58 both become 14 (English).
    return stored < 0 || stored > UserLanguagePosition ? EnglishPosition : stored;
}

LocaleNames localeNames(const QLocale &locale)
{
    LocaleNames names;
    // The English names come from QLocale's static lookups, and the native names come from the
    // locale itself.
    names.englishLanguage = QLocale::languageToString(locale.language());
    names.nativeLanguage = locale.nativeLanguageName();
    names.englishCountry = QLocale::territoryToString(locale.territory());
    names.nativeCountry = locale.nativeTerritoryName();
    return names;
}

QString userLogonName()
{
    // Uses the passwd entry of the effective user; when there is none, the USER variable is used,
    // which may be unset and so give "".
    const passwd *entry = getpwuid(geteuid());
    const QString name = entry ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
    // A name of 201 or more characters yields "", as if no name were known.
    return name.size() > 200 ? QString() : name;
}

QString welcomeText(const QString &userName, const LocaleNames &names, const QString &title)
{
    return QStringLiteral("Hi ") + userName + QStringLiteral(", and welcome! ")
        + QStringLiteral("I am glad that you choosed to try my software, ")
        + QStringLiteral("and hope that you will be pleased.") + u'\n'
        + QStringLiteral("I can see that you currently are located in ") + names.englishCountry
        + QStringLiteral(" (") + names.nativeCountry + QStringLiteral("). ")
        + QStringLiteral("So I assume that you want to use the language ") + names.englishLanguage
        + QStringLiteral(" (") + names.nativeLanguage + QStringLiteral(") in ") + title + u'.';
}

int firstStartLanguage(int chosen, const QStringList &positionEnglishNames, const QString &localeLanguage)
{
    const QString wanted = localeLanguage.toLower();
    // An empty locale name gives -1. value() returns "" for a chosen position outside the list
    // (for example 57), so such a position never counts as already matching.
    if (wanted.isEmpty() || positionEnglishNames.value(chosen).toLower() == wanted)
        return -1;
    // The scan stops before UserLanguagePosition, so the user's own file is never offered here;
    // the first position whose name matches, ignoring case, wins.
    for (int p = 0; p < positionEnglishNames.size() && p < UserLanguagePosition; ++p) {
        if (positionEnglishNames.at(p).toLower() == wanted)
            return p;
    }
    return -1;
}

QString missingFileQuestion(const MessageText &m, const QString &welcome, const QString &displayName)
{
    // An empty welcome adds nothing; otherwise one space separates it from message text 9.
    QString question = welcome.isEmpty() ? QString() : welcome + u' ';
    question += m(9) + QStringLiteral(" '") + displayName + QStringLiteral("'.\r\n\r\n") + m(7);
    return question;
}

QString incompleteFileQuestion(
    const MessageText &m, const QString &oldPath, const QString &backupPath, bool fileGone)
{
    QString question;
    // Three shapes: no file at all gives text 9 and a period; a failed rename gives text 9 alone;
    // a moved file names both the old path and the backup path.
    if (fileGone)
        question = m(9) + u'.';
    else if (backupPath.isEmpty())
        question = m(9);
    else
        question = m(43) + QStringLiteral(":\n'") + oldPath + QStringLiteral("'\n\n") + m(44)
            + QStringLiteral(":\n'") + backupPath + QStringLiteral("'.");
    return question + QStringLiteral("\n\n") + m(7);
}

LanguageFileInfoText languageFileInfoText(const MessageText &m, const LanguageFileInfo &info)
{
    LanguageFileInfoText result;
    result.title = info.language + u' ' + info.translation;
    // The placeholder values of an untouched file mark it as unedited; only a changed EditedBy
    // fills in name, mail and comment.
    if (info.editedBy != QLatin1String(UneditedName)) {
        result.edited = true;
        result.name = info.editedBy;
        // Without a real mail address, the name is followed by ", " alone, so the text reads
        // "m(16): Name, time.".
        QString mailPart = QStringLiteral(", ");
        if (info.email != QLatin1String(UneditedMail)) {
            result.mail = info.email;
            mailPart = QStringLiteral(" (") + info.email + QStringLiteral("), ");
        }
        QString commentPart;
        // A placeholder comment and an empty comment are both left out of the text.
        if (info.comment != QLatin1String(UneditedComment) && !info.comment.isEmpty()) {
            result.comment = info.comment;
            commentPart = QStringLiteral("\n\n") + info.comment;
        }
        result.text
            = m(16) + QStringLiteral(": ") + info.editedBy + mailPart + info.editedTime + u'.' + commentPart;
    } else {
        result.text = m(17);
    }
    return result;
}

QString machineTranslationStatus(const MessageText &m, const QString &title, const QString &displayName)
{
    // Gives m(11)... m(12) 'title' m(13) followed by the display name.
    return m(11) + QStringLiteral("... ") + m(12) + QStringLiteral(" '") + title + QStringLiteral("' ")
        + m(13) + u' ' + displayName;
}

QString machineTranslationDone(const MessageText &m, const QString &title, const QString &displayName)
{
    // Gives m(49)! 'title' m(39) m(13) followed by the display name and a period.
    return m(49) + QStringLiteral("! '") + title + QStringLiteral("' ") + m(39) + u' ' + m(13) + u' '
        + displayName + u'.';
}

QString machineTranslationQuestion(const MessageText &m)
{
    // Joins the message texts with a smiley and an empty CR LF line before text 20.
    return m(18) + QStringLiteral(":-) ") + m(47) + u' ' + m(48) + QStringLiteral("\r\n\r\n") + m(20);
}

QString languageFileMailBody(const QString &path)
{
    // Fixed English text that does not depend on the message table.
    return QStringLiteral("If not the language file:\r\n\r\n") + path
        + QStringLiteral("\r\n\r\nare attached, you need to attach it manually.");
}

} // namespace Dravik::Localisation
