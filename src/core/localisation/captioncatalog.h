#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace Dravik::Localisation {

// Translations of short interface captions ("&File", "Find &Next", "Save
// &As...") that the desktop already holds in its message catalogs: gettext
// .mo files of KDE Frameworks and Qt's own .qm files, read directly from
// their bytes, so no locale has to be generated. A caption is looked up
// without its access-key marks, trailing dots or ellipsis, and case.
class CaptionCatalog
{
public:
    // Adds every message of a gettext catalog or a Qt catalog. A message
    // already known (from an earlier catalog) keeps its first translation.
    // False when the bytes are not such a catalog or are damaged; what was
    // read before the damage stays.
    bool addMo(QByteArrayView bytes);
    bool addQm(QByteArrayView bytes);

    // The translation of an English caption, without access-key marks and
    // with the English caption's own trailing dots; nullopt when no catalog
    // holds the caption.
    std::optional<QString> translate(const QString &english) const;

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    void add(const QString &source, const QString &translation);

    QHash<QString, QString> m_entries;
};

// The key a caption is looked up by: access-key marks, trailing dots,
// ellipsis and blanks removed, lower case.
QString captionKey(const QString &caption);

// A caption without its access-key marks ("&&" stays one "&").
QString withoutAccessKeys(const QString &caption);

// The gettext domains read, in order of preference.
QStringList catalogDomains();

// The catalog files of a language code ("es", "pt-BR") under localeRoot
// (<root>/<lang>/LC_MESSAGES/<domain>.mo) and qtRoot (<root>/qtbase_<lang>.qm),
// the language's own folder before its base language's ("pt_BR", then "pt").
// Only files that exist are listed.
QStringList catalogFiles(const QString &languageCode, const QString &localeRoot, const QString &qtRoot);

// The catalogs installed for the language, from the system's folders unless
// others are given. Files that are missing, unreadable or damaged are skipped.
CaptionCatalog loadCaptionCatalog(
    const QString &languageCode, const QString &localeRoot = QString(), const QString &qtRoot = QString());

} // namespace Dravik::Localisation
