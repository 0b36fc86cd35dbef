#include "document/statusdisplay.h"

#include "controls/unilabel.h"
#include "engine/zelmartranslator.h"
#include "services/programshell.h"
#include "services/runstate.h"
#include "services/sounds.h"
#include "services/texts.h"
#include "translation/folderjob.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace Dravik::Gui {

namespace {

constexpr int kWhite = 0xFFFFFF;
// Red sits in the low byte, so 255 is pure red once passed through fromBgr.
constexpr int kRed = 255; // BGR, as the colour values are stored

// Reads red from the low byte, green from the middle byte and blue from the high byte; for example
// 0x0000FF becomes QColor(255, 0, 0).
QColor fromBgr(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

StatusDisplay::StatusDisplay(Zelmar::ZelmarTranslator &component, RunState &run, const Document &document,
    const Texts &texts, Sounds &sounds, ProgramShell &shell, View view, QObject *parent)
    : QObject(parent)
    , m_component(component)
    , m_run(run)
    , m_document(document)
    , m_texts(texts)
    , m_sounds(sounds)
    , m_shell(shell)
    , m_view(view)
{
    connect(&m_component, &Zelmar::ZelmarTranslator::Progress, this, &StatusDisplay::onProgress);
    connect(&m_component, &Zelmar::ZelmarTranslator::TranslateProgress, this,
        &StatusDisplay::onTranslateProgress);
    connect(
        &m_component, &Zelmar::ZelmarTranslator::TranslateStatus, this, &StatusDisplay::onTranslateStatus);
    // Both lines and both bars react, so hovering or clicking anywhere on the panel counts.
    for (UniLabel *status : { m_view.line1, m_view.bar1, m_view.line2, m_view.bar2 }) {
        connect(status, &UniLabel::mouseEnter, this, &StatusDisplay::onMouseEnter);
        connect(status, &UniLabel::clicked, this, [this](int, int) { cancelShutdown(); });
    }
    // One tick per second; countdownTick lowers m_secondsLeft by one each time, so the number
    // shown counts real seconds.
    m_countdown.setInterval(1000);
    connect(&m_countdown, &QTimer::timeout, this, &StatusDisplay::countdownTick);
}

QString StatusDisplay::line1() const
{
    return m_view.line1->text();
}

QString StatusDisplay::line2() const
{
    return m_view.line2->text();
}

void StatusDisplay::setLine2(const QString &text)
{
    m_view.line2->setText(text);
}

int StatusDisplay::lineWidth() const
{
    return m_view.line1->width();
}

void StatusDisplay::setLineColour(UniLabel *line, int bgr)
{
    QPalette p = line->palette();
    p.setColor(QPalette::WindowText, fromBgr(bgr));
    line->setPalette(p);
}

void StatusDisplay::setStatus(const QString &text, int barWidth, const QString &text2)
{
    if (text == m_view.line1->text() && barWidth == m_barWidth)
        return;
    m_barWidth = barWidth;
    m_view.bar1->resize(barWidth, m_view.bar1->height());
    // A zero width hides the bar instead of leaving an empty strip.
    m_view.bar1->setVisible(barWidth != 0);
    m_view.line1->setText(text);
    setLineColour(m_view.line1, m_run.app().jobError.isEmpty() ? kWhite : kRed);
    if (text2 == QLatin1String("|"))
        return;
    setLine2(text2.isEmpty() ? m_texts.message(Message::Slogan) : text2);
    // The display is seen at once even while a long call keeps the caller busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StatusDisplay::showIdle()
{
    // Nothing is shown while a job runs, so the progress lines are not overwritten.
    if (m_run.busy())
        return;
    setJobBar(0);
    const QString &path = m_document.sourcePath;
    if (!path.isEmpty())
        setStatus(m_texts.message(Message::SourceFileLabel), 0, m_component.CompactPath(path, 70));
    else if (m_run.app().jobError.isEmpty())
        setStatus(m_texts.message(Message::NoSourceFile), 0, m_texts.message(Message::Slogan));
    else
        setLine2(m_texts.message(Message::Slogan));
}

void StatusDisplay::setJobBar(int width)
{
    m_view.bar2->resize(width, m_view.bar2->height());
    m_view.bar2->setVisible(width != 0);
}

void StatusDisplay::onProgress(int percent, const QString &text)
{
    setStatus(text, Translation::progressBarWidth(lineWidth(), percent), QStringLiteral("|"));
}

void StatusDisplay::onTranslateStatus(const QString &text, qint64)
{
    setStatus(text, 0, QStringLiteral("|"));
}

void StatusDisplay::onTranslateProgress(
    int percent, const QString &text, qint64, const QString &languageText, const QString &languageName)
{
    setStatus(text, Translation::progressBarWidth(lineWidth(), percent), QStringLiteral("|"));
    lastLanguageText = languageText;
    // The target's own progress name, when one was set, wins over the name the component reports.
    const QString name = currentAltName.isEmpty() ? languageName : currentAltName;
    const QString progress = Translation::progressLine(
        job, progressPrefix, languageText, name, QFileInfo(sourcePath).fileName());
    setLine2(progress.isEmpty() ? m_component.CompactPath(sourcePath, 70) : progress);
    const int jobWidth = Translation::jobBarWidth(lineWidth(), job);
    // Only a positive width changes the job bar; a zero width leaves it as it was, and showIdle is
    // what hides it.
    if (jobWidth > 0)
        setJobBar(jobWidth);
}

void StatusDisplay::onMouseEnter()
{
    // During the countdown both lines stay red; hovering cannot turn them white.
    if (countdownRunning()) {
        setLineColour(m_view.line1, kRed);
        setLineColour(m_view.line2, kRed);
        return;
    }
    // A line that says the service could not be reached turns red and the other suggests a remedy.
    const QString unreachable = m_texts.message(Message::ServiceUnreachable);
    for (UniLabel *line : { m_view.line1, m_view.line2 }) {
        UniLabel *other = line == m_view.line1 ? m_view.line2 : m_view.line1;
        // The first line that shows the unreachable message wins. An empty message text never
        // matches, so both lines then turn white.
        if (!unreachable.isEmpty() && line->text() == unreachable) {
            setLineColour(line, kRed);
            other->setText(m_texts.message(Message::ErrorOccurred) + QStringLiteral(", ")
                + m_texts.message(Message::CheckConnection) + QStringLiteral(";-)"));
            setLineColour(other, kWhite);
            return;
        }
    }
    setLineColour(m_view.line1, kWhite);
    setLineColour(m_view.line2, kWhite);
}

void StatusDisplay::startShutdownCountdown(int seconds)
{
    // The flag is set before the first tick, because countdownTick finishes at once when it is
    // clear.
    m_run.app().shutdownPending = true;
    m_shell.showMainWindow();
    // The lines are saved so they can be put back on a cancel or written into the startup note.
    m_savedLine1 = line1();
    m_savedLine2 = line2();
    setLineColour(m_view.line1, kRed);
    setLineColour(m_view.line2, kRed);
    m_view.line1->setText(m_texts.message(Message::ShutdownAnnounced));
    m_secondsLeft = seconds;
    // The first tick runs now rather than a second later. With 30 seconds the panel shows 30 at
    // once, then 29 to 1 on the timer, and the 31st tick finishes the countdown.
    countdownTick();
    m_countdown.start();
}

void StatusDisplay::countdownTick()
{
    // The countdown also ends early when shutdownPending has been cleared elsewhere.
    if (!m_run.app().shutdownPending || m_secondsLeft < 1) {
        finishCountdown();
        return;
    }
    m_view.line1->setVisible(!m_view.line1->isVisible());
    // "SHUTDOWN1" plays while more than 10 seconds are left and "SHUTDOWN2" for the last 10.
    m_sounds.play(
        QStringLiteral("SHUTDOWN") + (m_secondsLeft > 10 ? QStringLiteral("1") : QStringLiteral("2")));
    setLine2(m_texts.message(Message::ShuttingDownIn) + QLatin1Char(' ') + QString::number(m_secondsLeft)
        + QLatin1Char(' ') + m_texts.message(Message::Seconds) + QLatin1Char('!'));
    --m_secondsLeft;
}

void StatusDisplay::cancelShutdown()
{
    if (!m_run.app().shutdownPending)
        return;
    m_run.app().shutdownPending = false;
    // With the flag cleared, finishCountdown takes its restoring branch.
    if (countdownRunning())
        finishCountdown();
}

void StatusDisplay::finishCountdown()
{
    m_countdown.stop();
    m_view.line1->setVisible(true);
    if (m_run.app().shutdownPending) {
        // The next start tells what was done before the computer went down.
        m_shell.leaveStartupNote(m_texts.message(Message::ShutDownAfterJob) + QLatin1Char(' ')
            + Translation::logDateTime(QDateTime::currentDateTime()) + QStringLiteral(":|") + m_savedLine1
            + QStringLiteral(".|") + m_savedLine2);
        m_view.line1->setText(m_texts.message(Message::ShuttingDown) + QStringLiteral("... "));
        setLine2(QString());
        // The run state is marked before the signal, so receivers already see shutdownDue set.
        m_run.app().shutdownDue = true;
        emit shutdownDue();
        return;
    }
    setLineColour(m_view.line2, kWhite);
    setLineColour(m_view.line1, m_run.app().jobError.isEmpty() ? kWhite : kRed);
    // The run state is refreshed before the saved texts return, so the restored lines are the last
    // ones written.
    m_run.refresh();
    m_view.line1->setText(m_savedLine1);
    setLine2(m_savedLine2);
}

} // namespace Dravik::Gui
