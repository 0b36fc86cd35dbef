/*
 * Turns LanguageReach values into the text printed by the languages command. describeReach names a
 * single reach in words. reachLines gives one tab-separated line per language, and reachMatrix
 * gives the whole table followed by two summary lines. Both take the reach as a callback, so they
 * know nothing of engines, and they call it once for each pair they print.
 */
#include "languagesreport.h"

#include "engine/engines/translationengine.h"

namespace Dravik::Cli {

using Zelmar::LanguageReach;

QString describeReach(const LanguageReach &reach)
{
    switch (reach.kind) {
    case LanguageReach::Kind::Same:
        return QStringLiteral("source");
    case LanguageReach::Kind::Direct:
        return QStringLiteral("direct");
    case LanguageReach::Kind::Steps: {
        QStringList names;
        // Each code given by via() is shown by its languageName, and the names are joined with ",
        // ".
        for (const QString &code : reach.via())
            names.append(Zelmar::languageName(code));
        return QStringLiteral("via ") + names.join(QStringLiteral(", "));
    }
    case LanguageReach::Kind::None:
        return QStringLiteral("no");
    case LanguageReach::Kind::Unknown:
        break;
    }
    // Unknown ends here as "?".
    return QStringLiteral("?");
}

QStringList reachLines(
    const QList<ReportLanguage> &languages, const QString &from, const ReachFunction &reach)
{
    QStringList lines;
    for (qsizetype position = 0; position < languages.size(); ++position) {
        const ReportLanguage &language = languages.at(position);
        // The position is the 0-based index in the given list, followed by the name, the code and
        // the reach from `from`.
        lines.append(QStringLiteral("%1\t%2\t%3\t%4")
                         .arg(position)
                         .arg(language.name, language.code, describeReach(reach(from, language.code))));
    }
    return lines;
}

QStringList reachMatrix(const QList<ReportLanguage> &languages, const ReachFunction &reach)
{
    QStringList header { QStringLiteral("from\\to") };
    for (const ReportLanguage &language : languages)
        header.append(language.code);
    // The header cell "from\to" sits above the row labels, followed by one column per target code
    // in list order.
    QStringList lines { header.join(u'\t') };

    int pairs = 0;
    int fromEnglish = 0;
    for (const ReportLanguage &source : languages) {
        QStringList row { source.code };
        for (const ReportLanguage &target : languages) {
            const LanguageReach found = reach(source.code, target.code);
            QString cell;
            switch (found.kind) {
            case LanguageReach::Kind::Same:
                cell = QStringLiteral("=");
                break;
            case LanguageReach::Kind::Direct:
            case LanguageReach::Kind::Steps:
                // The cell shows the number of steps, which is the path length minus one. A path
                // {en, es, ca} shows "2", and a direct pair {en, fr} shows "1".
                cell = QString::number(found.path.size() - 1);
                ++pairs;
                // Only the row whose code is exactly "en" adds to this count. Without English in
                // the list it stays 0.
                if (source.code == QLatin1String("en"))
                    ++fromEnglish;
                break;
            case LanguageReach::Kind::None:
                cell = QStringLiteral("-");
                break;
            case LanguageReach::Kind::Unknown:
                cell = QStringLiteral("?");
                break;
            }
            row.append(cell);
        }
        lines.append(row.join(u'\t'));
    }
    const qsizetype count = languages.size();
    // English itself is left out of the total. Ten languages give "of 9".
    lines.append(
        QStringLiteral("# targets reachable from English: %1 of %2").arg(fromEnglish).arg(count - 1));
    // Every ordered pair except a language with itself is counted. Ten languages give 10 * 9 = 90.
    lines.append(QStringLiteral("# directed pairs reachable: %1 of %2").arg(pairs).arg(count * (count - 1)));
    return lines;
}

} // namespace Dravik::Cli
