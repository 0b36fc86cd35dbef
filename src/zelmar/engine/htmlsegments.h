#pragma once

#include <QString>
#include <QStringList>

namespace Dravik::Zelmar {

// An HTML page cut into the pieces a translation engine sees and the markup
// around them. Block elements end a piece; inline tags (<b>, <a ...>, <span>)
// stay inside it, so a sentence with a link is translated whole and the
// engine carries the tags along. Scripts, styles, comments and the doctype
// are markup, never text.
class HtmlSegments
{
public:
    explicit HtmlSegments(const QString &html);

    // The pieces that hold words, in page order (entities other than &amp;
    // &lt; &gt; decoded).
    QStringList texts() const;
    // The page with the pieces replaced by translations (same count and
    // order); a wrong count gives the page unchanged.
    QString rebuild(const QStringList &translations) const;

private:
    struct Part
    {
        QString text;
        bool translatable = false;
    };
    QList<Part> m_parts;
};

// Puts <base href> (so the page's relative links and pictures still load when
// it is opened from a file) and a UTF-8 charset declaration into the head.
QString withBaseAndCharset(const QString &html, const QString &baseUrl);

} // namespace Dravik::Zelmar
