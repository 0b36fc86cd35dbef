#pragma once

#include <QString>
#include <QStringList>

// Apertium names its languages with ISO 639-3 codes (eng, spa) in newer pairs
// and ISO 639-1 codes (es, pt) in older ones; the rest of the program speaks
// ISO 639-1 only.
namespace Dravik::Zelmar::ApertiumCodes {

// The ISO 639-1 code of an Apertium language code ("eng" -> "en", "es" -> "es");
// an empty string when the code is a regional variant or unknown.
QString toIso(const QString &apertiumCode);

// The ISO 639-3 code of an ISO 639-1 code ("en" -> "eng"), empty when unknown.
QString toAlpha3(const QString &isoCode);

// The standard language a variant of a macrolanguage's pairs writes:
// ("hbs", "HR") -> "hr"; empty when the code has no such member.
QString memberOf(const QString &apertiumCode, const QString &variant);

// The languages whose text a macrolanguage's analyser reads ("sh" -> bs, hr,
// sr); empty for any other language.
QStringList membersOf(const QString &isoCode);

// An English name for a language that only Apertium's pairs know of and
// that may appear in the middle of a route ("sh" -> "Serbo-Croatian").
QString extraName(const QString &isoCode);

} // namespace Dravik::Zelmar::ApertiumCodes
