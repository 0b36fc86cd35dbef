#include "detectcommand.h"

#include "engine/zelmartranslator.h"
#include "system/files.h"
#include "text/textcodec.h"

#include <cstdio>
#include <unistd.h>

namespace Dravik::Cli {

Result<QString> readTextInput(const QString &pathOrDash)
{
    // Both reads are capped, and a path that is not a regular file (a FIFO, /dev/zero) is refused.
    const Result<QByteArray> bytes = pathOrDash == QLatin1String("-")
        ? System::readStream(STDIN_FILENO, QStringLiteral("standard input"))
        : System::readRegularFile(pathOrDash);
    if (!bytes)
        return bytes.error();
    // Signatures first, then the UTF-8 test, else Western European (Windows-1252).
    return Text::decodeText(*bytes, 1, 1252).text;
}

int runDetect(const QStringList &args)
{
    if (args.size() > 1 || (args.size() == 1 && args.first().startsWith(QLatin1String("--")))) {
        std::fprintf(stderr, "usage: dravik detect [FILE|-]\n");
        return 2;
    }
    const Result<QString> text = readTextInput(args.isEmpty() ? QStringLiteral("-") : args.first());
    if (!text) {
        std::fprintf(stderr, "%s\n", qPrintable(text.errorMessage()));
        return 1;
    }
    Zelmar::ZelmarTranslator translator;
    QString note;
    const QString code = translator.DetectLanguage(text.value(), false, false, &note);
    if (code.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(note));
        return 1;
    }
    if (!note.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(note));
    std::fprintf(stdout, "%s\n", qPrintable(code));
    return 0;
}

} // namespace Dravik::Cli
