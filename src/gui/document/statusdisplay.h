#pragma once

#include "services/appstate.h"
#include "translation/jobstatus.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class ProgramShell;
class RunState;
class Sounds;
class Texts;
class UniLabel;

// The black status panel: two lines with a progress bar each, driven by
// SetStatus and by the component's progress events, with the job counters the
// progress line is made from and the countdown before a shutdown.
class StatusDisplay : public QObject
{
    Q_OBJECT

public:
    // The panel's widgets.
    struct View
    {
        UniLabel *line1 = nullptr;
        UniLabel *bar1 = nullptr;
        UniLabel *line2 = nullptr;
        UniLabel *bar2 = nullptr;
    };

    StatusDisplay(Zelmar::ZelmarTranslator &component, RunState &run, const Document &document,
        const Texts &texts, Sounds &sounds, ProgramShell &shell, View view, QObject *parent = nullptr);

    // Line 1 with its bar; text2 "" shows the default line 2, "|" leaves it.
    void setStatus(const QString &text, int barWidth, const QString &text2);
    QString line1() const;
    QString line2() const;
    void setLine2(const QString &text);
    int lineWidth() const;
    // Hides the second bar (the end of a job) or shows it at its width.
    void setJobBar(int width);
    // The lines of an idle window: the open file, or that none is open.
    void showIdle();

    // The counters of the running job; the progress line is made from them.
    Translation::JobCounters job;
    QString progressPrefix; // "'film.srt', 2/3" in a folder job
    QString currentAltName; // the target's own progress name, when it has one
    QString sourcePath; // the file being translated
    QString lastLanguageText; // as the component last reported it

    // The countdown before the computer is shut down; seconds is 30 normally.
    void startShutdownCountdown(int seconds = 30);
    bool countdownRunning() const { return m_countdown.isActive(); }
    void cancelShutdown();

signals:
    // The countdown ran out: the window is to close for the shutdown.
    void shutdownDue();

private:
    void onProgress(int percent, const QString &text);
    void onTranslateProgress(int percent, const QString &text, qint64 byteCount, const QString &languageText,
        const QString &languageName);
    void onTranslateStatus(const QString &text, qint64 byteCount);
    void onMouseEnter();
    void countdownTick();
    void finishCountdown();
    void setLineColour(UniLabel *line, int bgr);

    Zelmar::ZelmarTranslator &m_component;
    RunState &m_run;
    const Document &m_document;
    const Texts &m_texts;
    Sounds &m_sounds;
    ProgramShell &m_shell;
    View m_view;
    QTimer m_countdown;
    int m_secondsLeft = 0;
    int m_barWidth = 0;
    QString m_savedLine1;
    QString m_savedLine2;
};

} // namespace Dravik::Gui
