#pragma once

#include "util/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace Dravik::Zelmar {

// One installed Apertium translation direction: a .mode file naming the chain
// of programs that translates from one language to another.
struct ApertiumMode
{
    QString name; // "eng-spa"
    QString sourceCode; // ISO 639-1, "en"
    QString targetCode; // ISO 639-1, "es"
    QString path;
    // The step serves a standard of a macrolanguage rather than the mode's own
    // languages: "eng-hbs_HR" for English to Croatian, "hbs-eng" for Serbian
    // to English. Routes prefer steps without it when there is a choice.
    bool member = false;
    friend bool operator==(const ApertiumMode &, const ApertiumMode &) = default;
};

// The translation steps the modes in a folder offer, at most one per ordered
// pair of languages, sorted by mode name. Regional variants ("eng-cat_valencia",
// "oc_aran-ca") and special modes ("eco-es-fr", "hbs-mkd-pretransfer") are not
// steps of their own. The Serbo-Croatian modes also serve Croatian, Serbian
// and Bosnian: a target variant ("eng-hbs_HR") writes that standard, and
// where a mode has no variant for one, its plain form serves it; an "hbs-"
// mode reads all three.
// A mode that is installed but cannot run, with the reason.
struct BrokenMode
{
    ApertiumMode mode;
    QString problem;
};

// Modes that cannot run are not steps either (a program not installed, a data
// file missing: a package that names the wrong folder in its mode); they go
// to broken, when given, so a caller can say why a pair does not work.
QList<ApertiumMode> findApertiumModes(const QString &modesDir, QList<BrokenMode> *broken = nullptr);

// Why a mode cannot run: a program not on PATH or a file it names missing;
// empty when it can.
QString modeProblem(const QString &modePath);

// The same from a list of mode names ("eng-spa") with their paths, for tests
// and callers that already listed the folder.
QList<ApertiumMode> modesFromNames(const QList<std::pair<QString, QString>> &namesAndPaths);

// The programs of a mode's command line, each as program and arguments, ready
// to run as a warm null-flush chain: every program gets -z, the generator's
// placeholder becomes the option that leaves unknown words unmarked, and the
// tagger's optional placeholder is dropped. Between cg-proc and
// apertium-pretransfer a filter takes out the dependency marks the first may
// write and the second cannot read.
Result<QList<QStringList>> parseModeCommands(const QString &modeText);

} // namespace Dravik::Zelmar
