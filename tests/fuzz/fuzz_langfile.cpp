// The language-file value search: reading and writing keys in any text never
// crashes, a write with nothing to write leaves the text as it was, and
// reading a section's numbered keys at once finds what reading each finds.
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
    constexpr int MaxKey = 120;
    const QHash<int, QString> numbered = file.numberedValues(section, MaxKey);
    for (int k = 0; k <= MaxKey; ++k)
        Fuzz::require(
            numbered.value(k) == file.value(section, k), "a section read at once matches each key's read");
    return 0;
}
