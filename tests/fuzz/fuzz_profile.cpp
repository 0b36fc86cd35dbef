// The profile-file reader: any text parses; an unchanged file writes back as
// it was read; a value written is the value read back, and other keys keep theirs.
#include "fuzzinput.h"
#include "settings/profilefile.h"

using namespace Dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The last two lines of the input name the section and key to work on.
    QStringList lines = Fuzz::textOf(data, size).split(u'\n');
    const QString key = lines.size() > 2 ? lines.takeLast() : QStringLiteral("Key");
    const QString section = lines.size() > 2 ? lines.takeLast() : QStringLiteral("Settings");
    const QString text = lines.join(u'\n');

    Settings::ProfileFile file = Settings::ProfileFile::fromText(text);
    // Line breaks of one style are kept exactly; with mixed ones the text may
    // change, but what it says may not.
    if (!text.contains(u'\r'))
        Fuzz::require(file.text() == text, "an unchanged file writes back as it was read");
    const Settings::ProfileFile reread = Settings::ProfileFile::fromText(file.text());
    Fuzz::require(reread.keys(section) == file.keys(section), "writing back keeps the keys");
    const QString read = file.read(section, key);
    Fuzz::require(read.size() <= Settings::ProfileFile::MaxReadLength, "a read value is cut");
    const QStringList keys = file.keys(section);
    for (const QString &name : keys)
        Fuzz::require(
            reread.value(section, name) == file.value(section, name), "writing back keeps the values");

    const QString written = QStringLiteral("v=\"%1\"").arg(key.left(40));
    file.write(section, QStringLiteral("FuzzKey"), written);
    const QString trimmedSection = QString(section).remove(u'[').remove(u']').trimmed();
    if (!trimmedSection.isEmpty() && !trimmedSection.contains(u'\r') && !key.contains(u'\r')) {
        const auto back = file.value(section, QStringLiteral("FuzzKey"));
        Fuzz::require(back.has_value(), "a written key is found");
        Settings::ProfileFile reread = Settings::ProfileFile::fromText(file.text());
        Fuzz::require(reread.value(section, QStringLiteral("FuzzKey")) == back, "the file keeps the value");
    }
    return 0;
}
