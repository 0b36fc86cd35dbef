#pragma once

#include "document/documentview.h"
#include "services/appstate.h"
#include "translation/filetranslation.h"
#include "translationsession.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class QWidget;

namespace Dravik::Translation {
class LanguageTable;
}
namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class CommandTable;
class Desktop;
class ProgramShell;
class RunState;
class SettingsStore;
class Sounds;
class StatusDisplay;
class Texts;

// What the document side works with.
struct DocumentServices
{
    Zelmar::ZelmarTranslator &component;
    RunState &run;
    Document &document;
    SettingsStore &settings;
    const Translation::LanguageTable &languages;
    const Texts &texts;
    Desktop &desktop;
    Sounds &sounds;
    ProgramShell &shell;
    // Owner of the dialogs and message boxes.
    QWidget *window;
};

// The open document of the main window: opening a source file, translating
// it into every chosen target (or the source box in place when no file is
// open), cancelling, saving either box, clearing, the question about unsaved
// changes and the end-of-job report. It runs the same file job as the
// headless command, with the window's questions as its hooks.
class DocumentController : public QObject
{
    Q_OBJECT

public:
    DocumentController(const DocumentServices &services, DocumentView view, StatusDisplay &status,
        QObject *parent = nullptr);

    // The File items 0 and 3 to 9 and the Edit items 2 to 5, with their rules.
    void addCommands(CommandTable &commands);

    Session::TranslationSession &session() { return m_session; }

    // File menu items 0, 3, 4, 5 to 8 and 9.
    void openCommand();
    void startCommand();
    void cancelCommand();
    bool saveCommand(int box, bool saveAs);
    void clearDocument();

    // Asks for every box whose text changed since it was loaded or saved
    // whether to save it; returns the last answer (MsgBox::Answer), IdCancel
    // when the user cancelled, 0 when nothing was asked.
    int askSaveChanges();

    // Loads a file handed to the program as the document (command line,
    // second instance). fromFolderJob skips the busy refusal and the questions.
    bool loadSource(const QString &path, bool fromFolderJob = false);
    QString sourcePath() const { return m_document.sourcePath; }
    QString outputPath() const { return m_document.outputPath; }
    // The box text differs from its text when last loaded or saved (only for a box with a file).
    bool changed(int box) const;
    // Either box or either path holds something.
    bool anything() const;

    // Targets of the next translation: the override of a drop, else the chosen ones.
    QList<int> targetPositions() const;
    Translation::TargetLanguage targetOf(int position) const;
    void setTargetOverride(int position) { m_targetOverride = position; }
    QString sourceCode() const;
    // The code page files without a byte order mark are read with.
    int readCodePage() const;
    Translation::TranslateTextOptions textOptions();
    // The file side of a job with the window's questions; folderJob leaves the questions out.
    Translation::FileJobHooks fileHooks(bool folderJob);
    // The file side of a folder job run on several threads: the session's
    // file operations in the document's coding, with the given translation,
    // and nothing that touches a widget.
    Translation::FileJobHooks threadFileHooks(const Translation::TranslateFunction &translate);
    // Shows a finished target in the translated box with its tags and lengths.
    void showOutcome(const Translation::TargetOutcome &outcome, const QString &sourceCode);
    // A translation starts or ends: the window is busy, and the status lines go idle after it.
    void setRunning(bool running);

    // Job state shared with the folder job. Set from the moment a
    // translation comes back cancelled until the job has ended (in a folder
    // job it also stops the job after the current file), so the texts the
    // boxes get meanwhile are known not to be the user's edits.
    bool cancelled() const { return m_cancelled; }
    void setCancelled(bool on) { m_cancelled = on; }
    void startJobClock();
    // The end of a job: summary, sound, message and the "when done" options.
    void reportJobEnd(bool isLast, bool folderJob, const QString &lastOutput);

signals:
    // A new document was started (both boxes emptied, or a source loaded).
    void documentStarted();
    // A translation was put into the translated box; the key of its stored
    // entry lengths, "" when none were stored.
    void translationShown(const QString &scrollKey);
    // An earlier translation of the source was loaded beside it: the boxes
    // follow the entry lengths stored for the source's file.
    void resynchronise(const QString &sourcePath);
    // Start translating has ended (done, failed or cancelled) with the
    // results in the boxes.
    void translationEnded();

private:
    // The last answer of changed() for a box, with what it was given.
    struct ChangedAnswer
    {
        quint64 revision = ~quint64(0);
        const void *kept = nullptr;
        qsizetype keptSize = -1;
        bool changed = false;
    };
    mutable std::array<ChangedAnswer, 2> m_changedAnswers;

    void translateDocument();
    void translateBox();
    bool writeScrollDiff(const Translation::TranslatedText &translated);
    void showPath(int box, const QString &path);
    QString compact(const QString &path, int length) const;

    Zelmar::ZelmarTranslator &m_component;
    RunState &m_run;
    Document &m_document;
    SettingsStore &m_settings;
    const Translation::LanguageTable &m_languages;
    const Texts &m_texts;
    Desktop &m_desktop;
    Sounds &m_sounds;
    ProgramShell &m_shell;
    QWidget *m_window;
    DocumentView m_view;
    StatusDisplay &m_status;
    Session::TranslationSession m_session;
    QDateTime m_jobStart;
    QString m_infoText;
    QString m_openExtension;
    QString m_scrollKey;
    int m_targetOverride = -1;
    bool m_cancelled = false;
};

} // namespace Dravik::Gui
