#pragma once

#include <QString>

// Apertium names its languages with ISO 639-3 codes (eng, spa) in newer pairs
// and ISO 639-1 codes (es, pt) in older ones; the rest of the program speaks
// ISO 639-1 only.
namespace Dravik::Zelmar::ApertiumCodes {

// The ISO 639-1 code of an Apertium language code ("eng" -> "en", "es" -> "es");
// an empty string when the code is a regional variant or unknown.
QString toIso(const QString &apertiumCode);

// The ISO 639-3 code of an ISO 639-1 code ("en" -> "eng"), empty when unknown.
QString toAlpha3(const QString &isoCode);

} // namespace Dravik::Zelmar::ApertiumCodes
