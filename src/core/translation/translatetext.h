#pragma once

#include "subtitle/subtitleformat.h"
#include "translation/subtitlenotice.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace Dravik::Translation {

// The in/out arguments of one call of the translator component's Translate.
struct TranslateCall
{
    QString text;
    QString targetCode;
    QString sourceCode; // in: "" to detect; out: what was used
    bool noCache = false;
    QString errorText; // out
    QString infoText; // out
    bool cancelled = false; // out
    QString lastTimeLine; // out: a time line ending at the latest time any subtitle entry shows
    int nextNumber = 0; // in: SRT's first entry number; out: the number after the last
    QStringList engineNotes; // out, job engines: which engine translated it, and every retry
    qint64 bytes = 0; // out: UTF-8 bytes of the text translated
    Subtitle::Format format = Subtitle::Format::PlainText; // what kind of text it is
    // A text translated in pieces: the piece's index, and whether it is the last.
    int piece = 0;
    bool lastPiece = true;
};

// Runs the component's Translate on a call and returns the translation ("" on failure).
using TranslateFunction = std::function<QString(TranslateCall &)>;

// Find/Replace pairs of a target language, applied in order.
using FindReplaceList = QList<QPair<QString, QString>>;

struct TranslateTextOptions
{
    Subtitle::Format format = Subtitle::Format::PlainText; // a subtitle format gets the credit entries
    bool manualEdit = false; // "Insert a manually edit by section" option
    bool noCache = false; // "Don't use cached data" option
    NoticeContext notice;
    FindReplaceList findReplace;
};

// The outcome of TranslateText: the finished text ("" on failure or cancel)
// with the component's reports and the lengths of the added sections.
struct TranslatedText
{
    QString text;
    QString sourceCode;
    QString errorText;
    QString infoText;
    bool cancelled = false;
    int headerLength = 0;
    int trailerLength = 0;
    int manualLength = 0;
    QStringList engineNotes; // which engine translated it, and every retry (job engines only)
    qint64 bytes = 0; // UTF-8 bytes translated (all pieces of a text translated in pieces)
};

// Translates a whole text through the component and, for a subtitle file,
// adds the notice, manual-edit and download entries in the format's own form.
TranslatedText translateText(const TranslateFunction &translate, const QString &text,
    const QString &targetCode, const QString &sourceCode, const TranslateTextOptions &options);

// Replaces every Find value (case matters) by its Replace value, pair by pair.
QString applyFindReplace(QString text, const FindReplaceList &pairs);

// The Find/Replace pairs of a language file's text: keys 1, 2, 3, ... of
// [Find] and [Replace], up to the first empty Find value.
FindReplaceList findReplaceList(const QString &languageFileText);

// True for a text with nothing to translate: empty, or only blanks, line
// breaks, NUL characters and byte order marks (a file holding only its
// signature reads as one of these).
bool holdsNoText(const QString &text);

// Key of the section lengths in [SRT_ScrollDiff]: the file name shown in the
// source path label, spaces turned into "_".
QString scrollDiffKey(const QString &sourcePathLabel);

// "Header;Trailer;Manual".
QString scrollDiffValue(int headerLength, int trailerLength, int manualLength);

} // namespace Dravik::Translation
