/*
 * Builds a lookup table of short interface captions from the message catalogs installed for a
 * language. loadCaptionCatalog gets the file list from catalogFiles, reads each file with a size
 * cap, and passes its bytes to addMo or addQm according to the extension. Both parsers walk the
 * binary layout and hand each source and translation pair to add, which drops non-captions and
 * keeps only the first translation per key. translate normalises the English caption through
 * captionKey the same way, then appends the caption's own trailing marks to the stored stem.
 */
#include "localisation/captioncatalog.h"

#include "system/files.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QtEndian>

namespace Dravik::Localisation {

namespace {

// A catalog bigger than this is not one the desktop installs.
constexpr qint64 kMaxCatalogBytes = 16 * 1024 * 1024;
// Captions longer than this are sentences, not captions.
constexpr int kMaxCaptionLength = 80;

const QByteArray kQmMagic = QByteArray::fromHex("3CB86418CAEF9C95CD211CBF60A1BDDD");

bool trailingMark(QChar c)
{
    // The ellipsis character counts like a dot, so "Save As…" and "Save As..." reduce to the same
    // stem.
    return c == u'.' || c == u'\u2026' || c.isSpace();
}

// The caption without its trailing dots, ellipsis and blanks.
QStringView stem(QStringView caption)
{
    // Strips from the end only; a caption made wholly of dots or blanks becomes empty, which add
    // then rejects.
    while (!caption.isEmpty() && trailingMark(caption.back()))
        caption.chop(1);
    return caption;
}

// Does no bounds check; in this file it is only called after the four bytes at the given offset
// are known to lie inside the view.
quint32 read32(QByteArrayView bytes, qsizetype at, bool bigEndian)
{
    return bigEndian ? qFromBigEndian<quint32>(bytes.data() + at)
                     : qFromLittleEndian<quint32>(bytes.data() + at);
}

} // namespace

QString withoutAccessKeys(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A lone "&" is a mark and is dropped, "&&" yields one "&": "Save &As" gives "Save As", "A
        // && B" gives "A & B"; a final lone "&" is dropped too.
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

QString captionKey(const QString &caption)
{
    // Example: " Find &Next... " becomes "Find Next...", then the stem "Find Next", then the key
    // "find next".
    const QString plain = withoutAccessKeys(caption).trimmed();
    return stem(plain).toString().toLower();
}

void CaptionCatalog::add(const QString &source, const QString &translation)
{
    // Translations may run to twice the source limit, 160 characters.
    if (source.isEmpty() || translation.isEmpty() || source.size() > kMaxCaptionLength
        || translation.size() > 2 * kMaxCaptionLength)
        return;
    // Messages with placeholders, markup or several lines are not captions.
    for (const QString &text : { source, translation }) {
        if (text.contains(u'%') || text.contains(u'<') || text.contains(u'\n'))
            return;
    }
    const QString key = captionKey(source);
    // The value keeps its case but loses access keys and trailing marks, so that translate can
    // append the English caption's own marks.
    const QString value = stem(withoutAccessKeys(translation).trimmed()).toString();
    // A key already present is ignored, so the catalog read first wins.
    if (key.isEmpty() || value.isEmpty() || m_entries.contains(key))
        return;
    m_entries.insert(key, value);
}

std::optional<QString> CaptionCatalog::translate(const QString &english) const
{
    // Example: "Save &As..." has the key "save as"; stored "Guardar como", plain "Save As...",
    // stem length 7, slice "...", result "Guardar como...".
    const auto found = m_entries.constFind(captionKey(english));
    if (found == m_entries.cend())
        return std::nullopt;
    const QString plain = withoutAccessKeys(english).trimmed();
    return *found + plain.sliced(stem(plain).size());
}

bool CaptionCatalog::addMo(QByteArrayView bytes)
{
    // Header: magic, revision, count, offset of the original strings' table,
    // offset of the translations' table; each table entry is length, offset.
    if (bytes.size() < 20)
        return false;
    bool big = false;
    // Read little-endian; the second accepted value is the same bytes reversed, meaning the rest
    // of the file is big-endian.
    const quint32 magic = qFromLittleEndian<quint32>(bytes.data());
    if (magic == 0x950412DEu)
        big = false;
    else if (magic == 0xDE120495u)
        big = true;
    else
        return false;
    const quint32 count = read32(bytes, 8, big);
    const quint32 originals = read32(bytes, 12, big);
    const quint32 translations = read32(bytes, 16, big);
    const qint64 size = bytes.size();
    // Yields nullopt when the table entry or the string it points to would run past the end; the
    // sums are done in qint64 so 32-bit offsets cannot wrap.
    const auto text = [&](quint32 table, quint32 index) -> std::optional<QByteArrayView> {
        const qint64 entry = qint64(table) + qint64(index) * 8;
        if (entry + 8 > size)
            return std::nullopt;
        const quint32 length = read32(bytes, entry, big);
        const quint32 offset = read32(bytes, entry + 4, big);
        if (qint64(offset) + qint64(length) > size)
            return std::nullopt;
        return bytes.sliced(offset, length);
    };
    // Messages without a context first, so that a plain "&Bold" wins over
    // one meant for a special place.
    for (const bool withContext : { false, true }) {
        for (quint32 k = 0; k < count; ++k) {
            const std::optional<QByteArrayView> id = text(originals, k);
            const std::optional<QByteArrayView> tr = text(translations, k);
            // A bad entry makes the whole call return false, but messages already added, even from
            // the first pass, stay.
            if (!id || !tr)
                return false;
            QByteArrayView source = *id;
            // A 0x04 byte separates a context from the message id; only the part after it is used.
            const qsizetype contextEnd = source.indexOf('\x04');
            if ((contextEnd >= 0) != withContext)
                continue;
            if (contextEnd >= 0)
                source = source.sliced(contextEnd + 1);
            // Plural forms: the singular and the first translation.
            const qsizetype sourceEnd = source.indexOf('\0');
            QByteArrayView translation = *tr;
            const qsizetype translationEnd = translation.indexOf('\0');
            add(QString::fromUtf8(sourceEnd < 0 ? source : source.first(sourceEnd)),
                QString::fromUtf8(translationEnd < 0 ? translation : translation.first(translationEnd)));
        }
    }
    return true;
}

bool CaptionCatalog::addQm(QByteArrayView bytes)
{
    if (!bytes.startsWith(QByteArrayView(kQmMagic)))
        return false;
    // Sections: a tag byte, a 32-bit big-endian length, the data. The
    // messages section (0x69) holds tagged fields per message, ended by tag 1.
    QByteArrayView messages;
    // Each section header is five bytes; fewer remaining bytes end the walk. If several 0x69
    // sections occur, the last one is used.
    for (qsizetype at = kQmMagic.size(); at + 5 <= bytes.size();) {
        const quint8 tag = quint8(bytes.at(at));
        const qint64 length = qFromBigEndian<quint32>(bytes.data() + at + 1);
        if (at + 5 + length > bytes.size())
            return false;
        if (tag == 0x69)
            messages = bytes.sliced(at + 5, length);
        at += 5 + length;
    }
    QString source;
    QString translation;
    bool haveTranslation = false;
    // Without a messages section this loop does nothing and the call returns true; fields after
    // the last end tag are never added.
    for (qsizetype at = 0; at < messages.size();) {
        const quint8 tag = quint8(messages.at(at++));
        // add rejects an empty source or translation, so a message lacking either field is
        // skipped.
        if (tag == 1) { // end of a message
            add(source, translation);
            source.clear();
            translation.clear();
            haveTranslation = false;
            continue;
        }
        if (tag == 5) // an obsolete marker without data
            continue;
        // Tags 2 to 9 other than 5 carry a 4-byte length and data; any other tag counts as damage.
        if (tag < 2 || tag > 9 || at + 4 > messages.size())
            return false;
        const quint32 length = qFromBigEndian<quint32>(messages.data() + at);
        at += 4;
        if (length == 0xFFFFFFFFu)
            continue; // a null text
        if (at + qint64(length) > messages.size())
            return false;
        const QByteArrayView data = messages.sliced(at, length);
        at += length;
        // An odd byte count drops the last byte. Tag 6 is the UTF-8 source; other tags are skipped
        // over.
        if (tag == 3 && !haveTranslation) { // the first (singular) translation, UTF-16 big-endian
            translation.resize(data.size() / 2);
            for (qsizetype i = 0; i < translation.size(); ++i)
                translation[i] = QChar(qFromBigEndian<quint16>(data.data() + 2 * i));
            haveTranslation = true;
        } else if (tag == 6) {
            source = QString::fromUtf8(data);
        }
    }
    return true;
}

QStringList catalogDomains()
{
    return { QStringLiteral("kxmlgui5"), QStringLiteral("kconfigwidgets5"), QStringLiteral("ktextwidgets5") };
}

QStringList catalogFiles(const QString &languageCode, const QString &localeRoot, const QString &qtRoot)
{
    QString code = languageCode;
    // Example: "pt-BR" becomes "pt_BR" and adds "pt"; a code starting with "_" gets no base name
    // because cut must be above 0.
    code.replace(u'-', u'_');
    QStringList names { code };
    const qsizetype cut = code.indexOf(u'_');
    if (cut > 0)
        names << code.left(cut);
    QStringList files;
    const auto addIfThere = [&files](const QString &path) {
        if (QFileInfo(path).isFile())
            files << path;
    };
    // For each name the .mo domains come in catalogDomains order, then the Qt file; with add's
    // first-wins rule, regional files take precedence over the base language.
    for (const QString &name : names) {
        for (const QString &domain : catalogDomains())
            addIfThere(
                localeRoot + u'/' + name + QStringLiteral("/LC_MESSAGES/") + domain + QStringLiteral(".mo"));
        addIfThere(qtRoot + QStringLiteral("/qtbase_") + name + QStringLiteral(".qm"));
    }
    return files;
}

CaptionCatalog loadCaptionCatalog(
    const QString &languageCode, const QString &localeRoot, const QString &qtRoot)
{
    const QString locales = localeRoot.isEmpty() ? QStringLiteral("/usr/share/locale") : localeRoot;
    const QString qt = qtRoot.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : qtRoot;
    CaptionCatalog catalog;
    // Any code starting with "en", or none, gives an empty catalog.
    if (languageCode.isEmpty() || languageCode.startsWith(QLatin1String("en")))
        return catalog;
    for (const QString &path : catalogFiles(languageCode, locales, qt)) {
        // Unreadable or oversized files are skipped; a parser's false result is ignored, keeping
        // what it added.
        const Result<QByteArray> bytes = System::readRegularFile(path, kMaxCatalogBytes);
        if (!bytes)
            continue;
        if (path.endsWith(QLatin1String(".qm")))
            catalog.addQm(*bytes);
        else
            catalog.addMo(*bytes);
    }
    return catalog;
}

} // namespace Dravik::Localisation
