#pragma once

#include "util/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Dravik::Zelmar {

// One installed Apertium translation direction: a .mode file naming the chain
// of programs that translates from one language to another.
struct ApertiumMode
{
    QString name; // "eng-spa"
    QString sourceCode; // ISO 639-1, "en"
    QString targetCode; // ISO 639-1, "es"
    QString path;
};

// The plain translation modes in a modes folder, one per language pair. Regional
// variants ("eng-cat_valencia") and special modes ("eco-es-fr") are left out.
QList<ApertiumMode> findApertiumModes(const QString &modesDir);

// The programs of a mode's command line, each as program and arguments, ready
// to run as a warm null-flush chain: every program gets -z, the generator's
// placeholder becomes the option that leaves unknown words unmarked, and the
// tagger's optional placeholder is dropped.
Result<QList<QStringList>> parseModeCommands(const QString &modeText);

} // namespace Dravik::Zelmar
