// Prints, for every interface language the embedded engine reaches from
// English, how many of the menu captions the desktop's message catalogs
// translate (the rest are left to the engine).
#include "engine/zelmartranslator.h"
#include "localisation/captioncatalog.h"
#include "localisation/interfacetexts.h"
#include "translation/languagetable.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace Dravik;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Zelmar::ZelmarTranslator component;
    // The engine is set up from the current working directory, with a trailing slash added.
    component.InitTranslator(QDir::currentPath() + u'/', QStringLiteral("Dravik"));
    const Localisation::InterfaceTexts texts = Localisation::InterfaceTexts::build(
        [&component](int id) -> Result<QString> { return component.LoadResText(id); });
    const Translation::LanguageTable languages = Translation::LanguageTable::fromResourceTexts(
        [&component](int id) { return component.LoadResText(id); });
    QStringList codes;
    QStringList names;
    // The position in the table indexes both codes and names, so the position numbers that
    // UnreachableTargets returns match both lists.
    for (int p = 0; p < languages.positionCount(); ++p) {
        codes << languages.atPosition(p).code;
        names << languages.atPosition(p).englishName;
    }
    const QList<int> unreachable = component.UnreachableTargets(codes, names, QStringLiteral("en")).positions;
    const auto &menus = texts.english().menus;
    // Prints a Markdown table: a header row, then one row for each language.
    std::printf("| language | code | menu captions from catalogs | of |\n|---|---|---|---|\n");
    for (int p = 0; p < languages.positionCount(); ++p) {
        // Skips targets the engine cannot reach from English, and English itself.
        if (unreachable.contains(p) || codes.at(p) == QLatin1String("en"))
            continue;
        const Localisation::CaptionCatalog catalog = Localisation::loadCaptionCatalog(codes.at(p));
        int found = 0;
        for (const QString &caption : menus)
            found += catalog.translate(caption) ? 1 : 0;
        std::printf("| %s | %s | %d | %d |\n", qPrintable(names.at(p)), qPrintable(codes.at(p)), found,
            int(menus.size()));
    }
    return 0;
}
