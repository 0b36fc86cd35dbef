// The command-line parsing of the file to open: any argument list gives a
// trimmed file name, cleaning removes every quote (unless the name as given
// exists), and a coding read from
// an argument is a coding.
#include "fuzzinput.h"
#include "system/commandline.h"
#include "text/coding.h"

using namespace Dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments = Fuzz::partsOf(data, size);
    arguments.prepend(QStringLiteral("/usr/bin/dravik"));
    const QString file = System::commandLineFile(arguments);
    Fuzz::require(file == file.trimmed(), "the file name is trimmed");
    const QString clean = System::cleanCommandLineFile(file);
    Fuzz::require(clean == file || (!clean.contains(u'"') && !clean.contains(u'\'')),
        "quotes are removed unless the name as given exists");

    const QString commandLine = arguments.join(u' ');
    const QString fromText = System::commandLineFileFromText(commandLine);
    Fuzz::require(fromText == fromText.trimmed(), "the file name from text is trimmed");
    System::commandLineFileFromText(QLatin1Char('"') + commandLine);

    for (const QString &argument : std::as_const(arguments)) {
        if (const auto coding = Text::parseCoding(argument))
            Fuzz::require(Text::isCoding(*coding), "a parsed coding is a coding");
    }
    return 0;
}
