#pragma once

#include "document/documentcontroller.h"
#include "translation/folderjob.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace Dravik::Gui {

class CommandTable;
class StatusDisplay;

// Folder jobs of the main window: every subtitle or text file of a chosen
// folder (or the files dropped on a flag) into every chosen target, each
// result into a language folder beside its file, with the summary question,
// the job's progress and its log.
class FolderJobController : public QObject
{
    Q_OBJECT

public:
    FolderJobController(const DocumentServices &services, StatusDisplay &status, DocumentController &document,
        QObject *parent = nullptr);

    // File items 1 and 2.
    void addCommands(CommandTable &commands);

    // File items 1 ("srt") and 2 ("txt").
    void folderCommand(const QString &extension);
    // Files dropped on flag p: a job into that flag's language only.
    void dropCommand(int position, const QStringList &files);

    // The log file of the last job, "" when none was written.
    QString lastLogPath() const { return m_lastLog; }

private:
    void runJob(
        const QStringList &files, const QString &summary, const QString &folderList, const QString &folder);
    void writeLog(const QString &log, const QString &stamp);
    // Runs the job on the engines of Translation settings, several files at
    // once, when they are more than one; false when the job is for one engine.
    bool runOnPool(Translation::FolderJobRequest &request, Translation::FolderJobHooks &hooks,
        Translation::FolderJobResult &result);

    Zelmar::ZelmarTranslator &m_component;
    RunState &m_run;
    Document &m_documentState;
    SettingsStore &m_settings;
    const Translation::LanguageTable &m_languages;
    const Texts &m_texts;
    Desktop &m_desktop;
    Sounds &m_sounds;
    QWidget *m_window;
    StatusDisplay &m_status;
    DocumentController &m_document;
    QString m_lastLog;
};

} // namespace Dravik::Gui
