/*
 * Maps the program's code page numbers to converters. A fixed table pairs each menu item with a
 * Windows code page, the source of its conversion and a converter name, and the table's order is
 * the "File codepage" menu. Code page 0 is first turned into a Windows ANSI code page from the
 * system locale's language, and from its script or territory where a language has more than one.
 * converterForCodePage builds a converter on its first request and keeps it in a process-wide
 * cache behind a mutex, so every later caller on any thread gets that same instance. A number
 * missing from the table is tried as an ICU "windows-N" name.
 */
#include "codepages.h"

#include "codepageconverter.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace Dravik::Text {

namespace {

using S = ConverterSource;

// Names are ICU aliases where ICU has the code page (ICU resolves them to its
// canonical converters, e.g. windows-1252 to ibm-5348_P100-1997).
const std::vector<CodePageEntry> kTable = {
    { 0, 0, S::System, "", "System default (code page of the locale's language)" },
    { 1, 28591, S::Icu, "ISO-8859-1", "ISO 8859-1 Latin 1" },
    { 2, 28592, S::Icu, "windows-28592", "ISO 8859-2 Central European" },
    { 3, 28593, S::Icu, "windows-28593", "ISO 8859-3 Latin 3" },
    { 4, 28594, S::Icu, "windows-28594", "ISO 8859-4 Baltic" },
    { 5, 28595, S::Icu, "windows-28595", "ISO 8859-5 Cyrillic" },
    { 6, 28596, S::Icu, "windows-28596", "ISO 8859-6 Arabic" },
    { 7, 28597, S::Icu, "windows-28597", "ISO 8859-7 Greek" },
    { 8, 28598, S::Icu, "windows-28598", "ISO 8859-8 Hebrew" },
    { 9, 28599, S::Icu, "windows-28599", "ISO 8859-9 Turkish" },
    { 10, 28605, S::Icu, "windows-28605", "ISO 8859-15 Latin 9" },
    { 11, 54936, S::Icu, "windows-54936", "GB18030 Simplified Chinese" },
    { 12, 932, S::Icu, "windows-932", "Japanese (Shift-JIS)" },
    { 13, 936, S::Icu, "windows-936", "Simplified Chinese (GBK)" },
    { 14, 949, S::Icu, "windows-949", "Korean (Unified Hangul Code)" },
    { 15, 950, S::Icu, "windows-950", "Traditional Chinese (Big5)" },
    { 16, 1250, S::Icu, "windows-1250", "Central European (Windows)" },
    { 17, 1251, S::Icu, "windows-1251", "Cyrillic (Windows)" },
    { 18, 1252, S::Icu, "windows-1252", "Western European (Windows)" },
    { 19, 1253, S::Icu, "windows-1253", "Greek (Windows)" },
    { 20, 1254, S::Icu, "windows-1254", "Turkish (Windows)" },
    { 21, 1255, S::Icu, "windows-1255", "Hebrew (Windows)" },
    { 22, 1256, S::Icu, "windows-1256", "Arabic (Windows)" },
    { 23, 1257, S::Icu, "windows-1257", "Baltic (Windows)" },
    { 24, 1258, S::Icu, "windows-1258", "Vietnamese (Windows)" },
    { 25, 874, S::Icu, "windows-874", "Thai (Windows)" },
    { 26, 437, S::Icu, "windows-437", "OEM United States" },
    { 27, 720, S::Icu, "windows-720", "Arabic (DOS)" },
    { 28, 737, S::Icu, "windows-737", "Greek (DOS)" },
    { 29, 775, S::Icu, "windows-775", "Baltic (DOS)" },
    { 30, 850, S::Icu, "windows-850", "Western European (DOS)" },
    { 31, 852, S::Icu, "windows-852", "Central European (DOS)" },
    { 32, 855, S::Icu, "windows-855", "Cyrillic (DOS)" },
    { 33, 857, S::Icu, "windows-857", "Turkish (DOS)" },
    { 34, 858, S::Icu, "windows-858", "Western European with euro (DOS)" },
    { 35, 862, S::Icu, "windows-862", "Hebrew (DOS)" },
    { 36, 866, S::Icu, "windows-866", "Cyrillic Russian (DOS)" },
    { 37, 10000, S::Icu, "windows-10000", "Western European (Mac)" },
    { 38, 10001, S::OwnOverlayIcu, "Shift_JIS", "Japanese (Mac)" },
    { 39, 10004, S::OwnTable, "mac-arabic", "Arabic (Mac)" },
    { 40, 10006, S::Icu, "windows-10006", "Greek (Mac)" },
    { 41, 10007, S::Icu, "windows-10007", "Cyrillic (Mac)" },
    { 42, 10029, S::Icu, "windows-10029", "Central European (Mac)" },
    { 43, 10081, S::Icu, "windows-10081", "Turkish (Mac)" },
    { 44, 1361, S::Iconv, "JOHAB", "Korean (Johab)" },
};

// The Windows code page of a language, as Windows assigns its ANSI code pages.
int codePageForLocale(const QLocale &locale)
{
    // Only the language selects the case; script or territory are read just for languages written
    // more than one way. Any language not listed gets 1252. Example: Serbian in Cyrillic script
    // gives 1251, Serbian in Latin script gives 1250.
    switch (locale.language()) {
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
        return 1250;
    case QLocale::Bosnian:
    case QLocale::Serbian:
        return locale.script() == QLocale::CyrillicScript ? 1251 : 1250;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Mongolian:
    case QLocale::Bashkir:
    case QLocale::Tajik:
        return 1251;
    case QLocale::Greek:
        return 1253;
    case QLocale::Turkish:
        return 1254;
    case QLocale::Azerbaijani:
    case QLocale::Uzbek:
        return locale.script() == QLocale::CyrillicScript ? 1251 : 1254;
    case QLocale::Hebrew:
    case QLocale::Yiddish:
        return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
    case QLocale::Uyghur:
        return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 1257;
    case QLocale::Vietnamese:
        return 1258;
    case QLocale::Thai:
        return 874;
    case QLocale::Japanese:
        return 932;
    case QLocale::Korean:
        return 949;
    // Traditional Chinese script, or the territories Taiwan, Hong Kong or Macao, give 950; every
    // other Chinese locale, such as Simplified script in China, gives 936.
    case QLocale::Chinese: {
        const QLocale::Territory t = locale.territory();
        if (locale.script() == QLocale::TraditionalChineseScript || t == QLocale::Taiwan
            || t == QLocale::HongKong || t == QLocale::Macao)
            return 950;
        return 936;
    }
    default:
        return 1252;
    }
}

} // namespace

// Entry k is menu item k, because menuItem runs 0 to 44 in table order.
const std::vector<CodePageEntry> &codePageTable()
{
    return kTable;
}

const QList<int> &fileCodepageMenu()
{
    // Filled once on the first call, guarded by the language's rule for static locals. It holds
    // each entry's code page in table order, so item 0 is 0 and item 18 is 1252.
    static const QList<int> menu = [] {
        QList<int> pages;
        for (const CodePageEntry &entry : kTable)
            pages.append(entry.codePage);
        return pages;
    }();
    return menu;
}

int resolveCodePage(int codePage)
{
    // Only 0 is translated, and codePageForLocale never returns 0, so a resolved number is never
    // 0.
    return codePage == 0 ? codePageForLocale(QLocale::system()) : codePage;
}

// Resolving first lets 0 and the locale's own number share one cache slot. With a Russian locale,
// converterForCodePage(0) and converterForCodePage(1251) return the same instance.
std::shared_ptr<const CodePageConverter> converterForCodePage(int codePage)
{
    static QMutex mutex;
    static std::map<int, std::shared_ptr<const CodePageConverter>> cache;

    const int resolved = resolveCodePage(codePage);
    // The lock is held through creation as well as lookup, so two threads asking at once still
    // build only one converter for a code page.
    QMutexLocker lock(&mutex);
    const auto found = cache.find(resolved);
    if (found != cache.end())
        return found->second;

    std::shared_ptr<const CodePageConverter> converter;
    bool inTable = false;
    // The System row is excluded, so a match is always a row that names a real converter.
    for (const CodePageEntry &entry : kTable) {
        if (entry.codePage == resolved && entry.source != ConverterSource::System) {
            converter = CodePageConverter::create(entry);
            inTable = true;
            break;
        }
    }
    // Example: 1026 is not in the table, so ICU is asked for "windows-1026" with menu item -1.
    // Zero and negative numbers get no attempt and stay null.
    if (!inTable && resolved > 0) {
        // Code pages outside the menu still work when ICU knows them by their Windows number.
        const QByteArray name = "windows-" + QByteArray::number(resolved);
        // entry.converter points into name, and both live until the end of this block, past the
        // create call.
        const CodePageEntry entry { -1, resolved, ConverterSource::Icu, name.constData(), "" };
        converter = CodePageConverter::create(entry);
    }
    // Failures are cached too: a converter that cannot be opened will not open later.
    cache.emplace(resolved, converter);
    // Null when the code page could not be opened, and null again on every later call, since the
    // failure is cached.
    return converter;
}

} // namespace Dravik::Text
