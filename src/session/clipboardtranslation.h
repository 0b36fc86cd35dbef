#pragma once

#include "translationsession.h"

#include <QObject>
#include <QString>

#include <functional>

namespace Dravik::Session {

// How a finished clipboard translation is shown; the clipboard receives the
// translation in every mode.
enum class ClipboardResultMode {
    MessageBox, // a question before and a message box after
    Window, // a new result window
    None, // nothing besides the status line
};

ClipboardResultMode clipboardResultMode(bool newWindowOption, bool fewerMessagesOption);

// A count as the question writes it: the last three digits set apart by a
// space ("1 000", "12345 678", "900").
QString spacedCount(qint64 n);

// At most limit characters of text, then "... + ", the rest's length, " "
// and the unit followed by ".": the preview of long texts in the messages.
QString clippedPreview(const QString &text, int limit, const QString &unit);

// What a new result window is given: caption, text, default file name and
// the target code (for its reading direction).
struct ClipboardWindowRequest
{
    QString caption;
    QString text;
    QString defName;
    QString toCode;
};

// What the clipboard translation needs of the program around it. Every member
// may stay empty: it then does nothing or reads as false / "".
struct ClipboardHost
{
    std::function<QString(int n)> messageText;
    // Check mark of option k of the Options menu (Settings::Option).
    std::function<bool(int k)> option;
    // Where LngT and the byte total are kept.
    std::function<QString()> settingsFile;
    // Writes the program's settings, so that LngT holds the current single target.
    std::function<void()> saveSettings;
    std::function<void(const QString &name, bool wait)> playSound;
    // A document translation or folder job runs.
    std::function<bool()> documentTranslationRunning;
    // TranslationRunning with the menus (FixMnu) and the busy pointer.
    std::function<void(bool running)> setTranslationRunning;
    // Status line 1 and, when line2 is not null, status line 2.
    std::function<void(const QString &line1, const QString &line2)> setStatus;
    // The checked source language's code, "" while auto-detect is on.
    std::function<QString()> sourceCode;
    // The open source file, for status line 2 after a failure.
    std::function<QString()> sourcePath;
    std::function<void(const ClipboardWindowRequest &request)> showResultWindow;
    // The target position when LngT cannot be read.
    int defaultTarget = 0;
};

// The clipboard translation without widgets: the clipboard text is read
// through the component, translated into the single target language, put
// back on the clipboard and shown as the options ask. Questions, messages and
// the clipboard go through the component's Interaction.
class ClipboardTranslation : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Refused, // a clipboard translation already runs
        Empty, // no text on the clipboard
        Busy, // a document translation runs; only the sound "BUSY"
        Declined, // the question was answered No
        Translated,
        Failed, // the translation failed or was cancelled
        Available, // not interactive: there is text to translate
    };

    ClipboardTranslation(TranslationSession &session, ClipboardHost host, QObject *parent = nullptr);

    // Interactive: translates the clipboard. Not interactive: only checks
    // for text. False when a clipboard translation runs or there is no text.
    bool clipboardTranslate(bool interactive);
    Outcome run(bool interactive = true);

    bool running() const { return m_running; }
    // Result windows opened so far; numbers captions and default names.
    int windowCount() const { return m_windowCount; }
    Outcome lastOutcome() const { return m_lastOutcome; }
    // The Info line of the last success ("Clipboard text translated from ...").
    QString lastInfo() const { return m_lastInfo; }
    ClipboardResultMode resultMode() const;

signals:
    // A translation result is on the clipboard and shown as the options ask.
    void translated(const QString &result);
    void finished(Outcome outcome);

private:
    QString msg(int n) const;
    bool option(int k) const;
    Outcome finish(Outcome outcome);

    TranslationSession &m_session;
    ClipboardHost m_host;
    bool m_running = false;
    int m_windowCount = 0;
    Outcome m_lastOutcome = Outcome::Empty;
    QString m_lastInfo;
    QString m_languageText;
};

} // namespace Dravik::Session
