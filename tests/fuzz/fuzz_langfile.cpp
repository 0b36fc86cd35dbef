// The language-file value search: reading and writing keys in any text never
// crashes, and a write with nothing to write leaves the text as it was.
#include "fuzzinput.h"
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
    return 0;
}
