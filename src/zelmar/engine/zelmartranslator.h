#pragma once

#include "engine/currency/currency.h"
#include "engine/engines/translationengine.h"
#include "engine/interaction.h"
#include "engine/languagedetector.h"
#include "engine/languagereach.h"
#include "engine/speech/mp3tools.h"
#include "engine/speech/speech.h"
#include "engine/tools.h"
#include "engine/translationmemory.h"
#include "engine/translationoptions.h"
#include "subtitle/subtitleformat.h"
#include "translation/translatetext.h"
#include "util/result.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>

namespace Dravik::Zelmar {

class FileDownload;

// The in/out arguments of one Translate call, for callers that prefer one value.
struct TranslateRequest
{
    QString text;
    QString targetCode;
    QString sourceCode; // in: "" to detect; out: the language used
    bool noCache = false; // skip the translation memory and refresh its entries
    QString extra; // reserved, passed through unused
    QString errorText; // out: why the result is "", one line
    QString infoText; // out: notes (pivot language, guessed source, cache remarks)
    bool cancelled = false;
    QString lastTimeLine; // out, subtitles: a time line ending at the latest time any entry shows
    int nextNumber = 0; // in: SRT's first entry number; out: the number after the last entry
    // What kind of text it is: a subtitle format keeps its structure and markup,
    // plain text is translated line by line.
    Subtitle::Format format = Subtitle::Format::PlainText;
};

// One translation asked of an engine through the typed call.
struct TranslationInput
{
    QString text;
    QString targetCode;
    QString sourceCode; // "" to detect
    bool noCache = false; // skip the translation memory's lookup (its entries are still refreshed)
    int nextNumber = 0; // SRT's first entry number
    Subtitle::Format format = Subtitle::Format::PlainText; // what kind of text it is
};

// What the typed call gives back when it succeeds.
struct TranslationOutput
{
    QString text;
    QString sourceCode; // the language used (detected when none was given)
    QString infoText; // notes (pivot language, guessed source, cache remarks), "; "-joined
    QString lastTimeLine; // subtitles: the last entry's time line
    int nextNumber = 0; // subtitles: the number after the last entry
    qint64 bytes = 0; // UTF-8 size of the text translated
    int segments = 0; // segments (subtitle entries, text lines) in the text
    QStringList engineNotes; // which engine translated it, and every retry on the way
};

// The translator component: translation through the chosen engine with a
// translation memory, language detection, resources, folders and the
// forwarding of every question to the Interaction. It has no widgets.
//
// Translate blocks its caller but keeps the event loop turning (the engines
// wait in a local event loop), so windows stay alive and menu commands arrive
// re-entrantly; the progress signals come on the calling (UI) thread.
class ZelmarTranslator : public QObject
{
    Q_OBJECT

public:
    explicit ZelmarTranslator(QObject *parent = nullptr);
    ~ZelmarTranslator() override;

    void InitTranslator(const QString &appPath, const QString &title);
    void CloseDown();

    QString Translate(const QString &text, const QString &targetCode, QString &sourceCode, bool noCache,
        const QString &extra, QString &errorText, QString &infoText, bool &cancelled, QString &lastTimeLine,
        int &nextNumber, Subtitle::Format format = Subtitle::Format::PlainText);
    QString Translate(TranslateRequest &request);
    void CancelTranslate();

    // The typed call under Translate: the text through the given engine, with
    // the shared translation memory. It emits no signal and touches no state
    // of a running Translate, so jobs call it from several threads at once,
    // each with an engine of its own (or one pool). Errors: InvalidArgument
    // for no text or an unknown language, NotFound when the source language
    // cannot be recognised, Cancelled, and the engine's own errors.
    Result<TranslationOutput> translateWith(
        TranslationEngine &engine, const TranslationInput &input, const TranslateControl &control);
    // translateWith for a file job's call: reads the call's text, languages and
    // format, and fills its out fields (language, notes, bytes, the engine notes
    // control.route is not given for, numbering and the last time line).
    // Returns the translation, "" on failure with errorText or cancelled set.
    QString translateCall(
        TranslationEngine &engine, Translation::TranslateCall &call, TranslateControl control);

    // The language code of a sample; "" when nothing could be recognised.
    // With showMessage the result (and any doubt) is told through the Interaction.
    // extra receives a one-line note when the verdict is unsure.
    QString DetectLanguage(
        const QString &text, bool showMessage = false, bool flag = false, QString *extra = nullptr);
    bool IsTextLine(const QString &line) const;
    bool IsRightToLeft(const QString &code) const;

    void SetUiTexts(const QStringList &uiTexts, const QStringList &languageNames, const QString &code);
    // The component's own interface texts (its dialogs), in the current interface language.
    QStringList UiTexts() const { return m_uiTexts; }

    QString LoadResText(int id) const;
    QByteArray LoadResPicture(const QString &idOrName) const;
    QByteArray LoadResPicture(int id) const;
    QByteArray LoadResBytes(const QString &name, const QString &type) const;

    QString CompactPath(const QString &path, int maxLength) const;
    QString FormatBytes(qint64 bytes, bool longUnits = false) const;
    QString FormatDuration(qint64 ms, bool showHours = true, bool showSeconds = true) const;
    QString CurrentUserName() const;

    QString SettingsFolder() const;
    QString DocFolder() const;
    QString LngFolder() const;

    Zelmar::Tools &tools() { return m_tools; }
    TranslationOptions &translationOptions() { return *m_options; }
    Zelmar::Speech &speech() { return m_speech; }
    Zelmar::Mp3Tools &mp3Tools() { return m_mp3Tools; }
    Zelmar::Currency &currency() { return m_currency; }

    // The engine named in the translation options, created on first use.
    Result<TranslationEngine *> engine();
    // Drops the current engine, so the next translation uses the options anew.
    void resetEngine();
    // Grows each time the engine is dropped: a window that shows what the
    // engine can reach asks again when it changes.
    quint64 engineGeneration() const { return m_engineGeneration; }
    // How the current engine reaches one language from another, as far as it
    // knows without asking a server (Unknown for server engines).
    LanguageReach Reach(const QString &sourceCode, const QString &targetCode);
    // The display positions a window greys in its flag panel and language
    // menus: targets the current engine cannot reach from sourceCode ("" for
    // automatic detection, counted as English), each with its tooltip.
    UnreachableLanguages UnreachableTargets(
        const QStringList &codesByPosition, const QStringList &namesByPosition, const QString &sourceCode);
    // Translation totals per engine and pair, from the translation memory.
    Result<QList<TranslationStatistics>> statistics();
    QString cachePath() const;

    // Questions and dialogs go to the installed Interaction; without one,
    // messages go to standard error and questions get their default answer.
    void setInteraction(Interaction *interaction) { m_interaction = interaction; }
    Interaction *interaction() const { return m_interaction; }
    int UniMsgBox(const QString &prompt, int style = MsgBox::Ok);
    QString ShowOpen(QObject *owner, const QStringList &filters, const QString &title, const QString &folder,
        const QString &fileName);
    QString ShowSave(QObject *owner, const QStringList &filters, const QString &title, const QString &folder,
        const QString &fileName);
    QString BrowseFolder(QObject *owner, const QString &title, const QString &folder);
    int ShowColor(QObject *owner, int initialColor);
    QString GetClipboardText();
    void SetClipboardText(const QString &text);
    void SetCaption(QObject *window, const QString &text);
    void ShowTranslationSettings(QObject *owner);
    void ShowStatistics(QObject *owner);
    void ShowDonate(QObject *owner);

    // Fetches url past any cache in the background into path ("" keeps it in
    // the downloads folder under the address's file name), with Progress
    // while it comes and DownloadComplete (the path, "" on failure) at the end.
    Status DownloadFile(const QString &url, const QString &path);
    // Stops a running download; DownloadAborted then tells so.
    void AbortAll();
    bool DownloadAborted() const { return m_downloadAborted; }
    // Why the last download failed ("" when it is complete or was stopped
    // with AbortAll), and the SHA-256 of a complete one, taken as it came.
    QString DownloadFailure() const;
    QByteArray DownloadSha256() const;
    bool DownloadMode() const { return m_downloadMode; }
    void SetDownloadMode(bool mode) { m_downloadMode = mode; }

    // Opens a help page in the browser translated into the language code: the
    // page is fetched (no answer within timeoutMs fails), its text translated
    // by the current engine with the markup kept, and the copy written to the
    // cache folder is opened. English pages open as they are. On failure the
    // untranslated page opens and the error says why; the translated file's
    // path otherwise.
    Result<QString> OpenTranslatedPage(
        const QString &address, const QString &targetCode, int timeoutMs = 20000);
    // How addresses and files are handed to the desktop (xdg-open by default).
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_urlOpener = std::move(opener); }

signals:
    void Progress(int percent, const QString &text);
    void TranslateProgress(int percent, const QString &text, qint64 byteCount, const QString &languageText,
        const QString &languageName);
    void TranslateStatus(const QString &text, qint64 byteCount);
    void DownloadComplete(const QString &filePath);
    // The speech object's progress, passed on (see Speech::SpeechProgress).
    void SpeechProgress(
        int position, int length, int wordIndex, int percent, const QString &text, bool paused);

private:
    QString englishName(const QString &code) const;
    // The engine when it can tell routes without a server, else nullptr.
    TranslationEngine *offlineEngine();
    QString knownCode(const QString &code) const;
    // The language of a text without telling anyone; note says how sure.
    QString detectCode(const QString &text, QString *note) const;
    using EngineSource = std::function<Result<TranslationEngine *>()>;
    // The typed call's work: notes gathers the remarks also when it fails;
    // tell emits the progress signals (the component's own Translate only).
    Result<TranslationOutput> translateThrough(const EngineSource &engineFor, const TranslationInput &input,
        const TranslateControl &control, QStringList &notes, bool tell);
    Result<QStringList> translateSegments(const EngineSource &engineFor, const QStringList &segments,
        const LanguagePair &pair, bool noCache, qint64 bytes, QStringList &notes,
        const TranslateControl &control);
    // The memory opened on first use; callers hold m_memoryMutex.
    TranslationMemory *memory(QString &infoText);
    bool openUrl(const QUrl &url);
    Result<QString> translatePageFile(const QUrl &url, const QString &targetCode, int timeoutMs);

    Interaction *m_interaction = nullptr;
    std::unique_ptr<TranslationOptions> m_options;
    std::unique_ptr<TranslationEngine> m_engine;
    std::unique_ptr<TranslationMemory> m_memory;
    // One memory for every thread translating at once: each lookup, store and
    // count runs alone, so none is lost or written twice.
    std::mutex m_memoryMutex;
    Zelmar::Tools m_tools;
    Zelmar::Speech m_speech { this };
    Zelmar::Mp3Tools m_mp3Tools { this };
    Zelmar::Currency m_currency { this };
    QStringList m_uiTexts;
    QStringList m_languageNames;
    QString m_uiLanguage;
    quint64 m_engineGeneration = 0;
    QString m_engineNote; // a remark from setting up the engine, repeated with each translation
    QString m_appPath;
    QString m_title;
    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_downloadAborted = false;
    bool m_downloadMode = false;
    FileDownload *m_download = nullptr;
    std::function<bool(const QUrl &)> m_urlOpener;
};

} // namespace Dravik::Zelmar
