#pragma once

#include "localisation/menuitem.h"
#include "translation/filetranslation.h"
#include "translationsession.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

namespace Dravik::Gui {

class Program;
class StatusDisplay;

// The open document of the main window: opening a source file, translating
// it into every chosen target (or the source box in place when no file is
// open), cancelling, saving either box, clearing, and the end-of-job report.
// It runs the same file job as the headless command, with the window's
// questions as its hooks.
class DocumentController : public QObject
{
    Q_OBJECT

public:
    DocumentController(Program &program, StatusDisplay &status, QObject *parent = nullptr);

    Session::TranslationSession &session() { return m_session; }

    // File menu items 0, 3, 4, 5 to 8 and 9.
    void openCommand();
    void startCommand();
    void cancelCommand();
    bool saveCommand(int box, bool saveAs);
    void clearDocument();

    // Loads a file handed to the program as the document (the command box).
    // fromFolderJob skips the busy refusal and the questions.
    bool loadSource(const QString &path, bool fromFolderJob = false);
    QString sourcePath() const;
    QString outputPath() const;

    // The menus' enabled states for a running (busy) or finished job.
    void fixMnuBusy(bool busy);
    bool busy() const { return m_busy; }

    // Targets of the next translation: the override of a drop, else the checked ones.
    QList<int> targetPositions() const;
    Translation::TargetLanguage targetOf(int position) const;
    int targetOverride() const { return m_targetOverride; }
    void setTargetOverride(int position) { m_targetOverride = position; }
    QString sourceCode() const;
    Translation::TranslateTextOptions textOptions();
    // The file side of a job with the window's questions; folderJob leaves the questions out.
    Translation::FileJobHooks fileHooks(bool folderJob);
    // Shows a finished target in the translated box with its tags and lengths.
    void showOutcome(const Translation::TargetOutcome &outcome, const QString &sourceCode);

    // Job state shared with the folder job.
    bool cancelled() const { return m_cancelled; }
    void setCancelled(bool on) { m_cancelled = on; }
    void startJobClock();
    // The end of a job: summary, sound, message and the "when done" options.
    void reportJobEnd(bool isLast, bool folderJob, const QString &lastOutput);

private:
    void translateDocument();
    void translateBox();
    void writeScrollDiff(const Translation::TranslatedText &translated);
    QString fileFilter() const;
    QString menuCaption(const Localisation::MenuItemRef &item) const;
    QString compact(const QString &path, int length) const;

    Program &m_program;
    StatusDisplay &m_status;
    Session::TranslationSession m_session;
    QHash<Localisation::MenuItemRef, bool> m_enabledBeforeBusy;
    QDateTime m_jobStart;
    QString m_infoText;
    QString m_openExtension;
    QString m_scrollKey;
    int m_targetOverride = -1;
    bool m_cancelled = false;
    bool m_busy = false;
    bool m_cursorBusy = false;
};

} // namespace Dravik::Gui
