// Language detection with CLD2, built as a module that the component loads
// with the first detection, so that CLD2's tables are not loaded at start-up.
#include <QtGlobal>

#include <cstring>

// CLD2's header uses FILE without including <cstdio>.
#include <cstdio>
// clang-format off
#include <cld2/public/compact_lang_det.h>
// clang-format on

// The most likely language of plain UTF-8 text: its CLD2 code (at most
// codeSize - 1 characters), the percentage of the text in it, the bytes of
// text looked at and whether the verdict is reliable.
extern "C" Q_DECL_EXPORT void dravikDetectLanguage(
    const char *utf8, int size, char *code, int codeSize, int *percent, int *textBytes, bool *reliable)
{
    CLD2::Language languages[3];
    int percents[3] = { 0, 0, 0 };
    const CLD2::Language best
        = CLD2::ExtDetectLanguageSummary(utf8, size, true, languages, percents, textBytes, reliable);
    std::strncpy(code, CLD2::LanguageCode(best), std::size_t(codeSize - 1));
    code[codeSize - 1] = 0;
    *percent = percents[0];
}
