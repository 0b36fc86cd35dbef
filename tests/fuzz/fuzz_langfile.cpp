// The language-file reader: reading and writing keys in any text never
// crashes, a write with nothing to write leaves the text as it was, values
// stay within their limit and end at their own line, and the unusable lines
// kept stay bounded.
#include "fuzzinput.h"
#include "localisation/languagefile.h"
#include "settings/ini.h"
#include "translation/translatetext.h"

using namespace Dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Input: section NUL key NUL text.
    QStringList parts = Fuzz::partsOf(data, size);
    if (parts.size() < 3)
        return 0;
    const QString section = parts.takeFirst();
    const QString key = parts.takeFirst();
    const QString text = parts.join(QChar(0));

    Settings::iniReadText(text, section, key);
    Translation::findReplaceList(text);
    const QString value = QStringLiteral("fuzzed value");
    const QString written = Settings::iniWriteText(text, section, key, value);
    if (key.isEmpty() || !text.contains(section))
        Fuzz::require(written == text, "nothing to write leaves the text as it was");
    Settings::iniReadText(written, section, key);

    const Localisation::LanguageFile file(text);
    const QString found = file.value(section, key);
    Fuzz::require(found.size() <= Localisation::MaxLanguageValueLength, "a value stays within its limit");
    Fuzz::require(!found.contains(QLatin1Char('\n')), "a value ends at its own line");
    Fuzz::require(
        file.problems().size() <= Localisation::MaxLanguageFileProblems, "the problems kept are bounded");
    Localisation::readLanguageTexts(file, 2, 1);
    return 0;
}
