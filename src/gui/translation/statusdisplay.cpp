#include "translation/statusdisplay.h"

#include "app/mainwindow.h"
#include "app/program.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "settings/ini.h"
#include "translation/folderjob.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace Dravik::Gui {

namespace {

constexpr int kWhite = 0xFFFFFF;
// Colours are stored with red in the low byte.
constexpr int kRed = 255; // BGR, as the colour values are stored

QColor fromBgr(int value)
{
    // For example, 0x0000FF gives QColor(255, 0, 0), red, and 0xFFFFFF gives white.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

StatusDisplay::StatusDisplay(Program &program, QObject *parent)
    : QObject(parent)
    , m_program(program)
{
    Zelmar::ZelmarTranslator *component = m_program.component();
    connect(component, &Zelmar::ZelmarTranslator::Progress, this, &StatusDisplay::onProgress);
    connect(
        component, &Zelmar::ZelmarTranslator::TranslateProgress, this, &StatusDisplay::onTranslateProgress);
    connect(component, &Zelmar::ZelmarTranslator::TranslateStatus, this, &StatusDisplay::onTranslateStatus);
    // Labels 0 to 3 all react to the mouse, so a click on any of them cancels a pending shutdown.
    for (int k = 0; k <= 3; ++k) {
        UniLabel *status = label(k);
        connect(status, &UniLabel::mouseEnter, this, [this, status] { onMouseEnter(status); });
        connect(status, &UniLabel::clicked, this, [this](int, int) { cancelShutdown(); });
    }
    m_countdown.setInterval(1000);
    connect(&m_countdown, &QTimer::timeout, this, &StatusDisplay::countdownTick);
}

UniLabel *StatusDisplay::label(int index) const
{
    return m_program.window()->lbl(index);
}

QString StatusDisplay::line1() const
{
    return label(0)->text();
}

QString StatusDisplay::line2() const
{
    return label(2)->text();
}

void StatusDisplay::setLine2(const QString &text)
{
    label(2)->setText(text);
}

int StatusDisplay::lineWidth() const
{
    return label(0)->width();
}

void StatusDisplay::setLineColour(int line, int bgr)
{
    UniLabel *status = label(line);
    QPalette p = status->palette();
    p.setColor(QPalette::WindowText, fromBgr(bgr));
    status->setPalette(p);
}

void StatusDisplay::setStatus(const QString &text, int barWidth, const QString &text2)
{
    UniLabel *line = label(0);
    UniLabel *bar = label(1);
    if (text == line->text() && barWidth == m_barWidth)
        return;
    m_barWidth = barWidth;
    bar->resize(barWidth, bar->height());
    bar->setVisible(barWidth != 0);
    line->setText(text);
    setLineColour(0, m_program.shareText().isEmpty() ? kWhite : kRed);
    if (text2 == QLatin1String("|"))
        return;
    setLine2(text2.isEmpty() ? m_program.messageText(22) : text2);
    // The display is seen at once even while a long call keeps the caller busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StatusDisplay::setJobBar(int width)
{
    UniLabel *bar = label(3);
    bar->resize(width, bar->height());
    bar->setVisible(width != 0);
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
    // A set alternative name replaces the engine's language name.
    const QString name = currentAltName.isEmpty() ? languageName : currentAltName;
    const QString progress = Translation::progressLine(
        job, progressPrefix, languageText, name, QFileInfo(sourcePath).fileName());
    // An empty progress line shows the source path compacted to 70 characters instead.
    setLine2(progress.isEmpty() ? m_program.component()->CompactPath(sourcePath, 70) : progress);
    const int jobWidth = Translation::jobBarWidth(lineWidth(), job);
    // Only a positive width is set, so a zero result does not hide a bar already shown during the
    // job.
    if (jobWidth > 0)
        setJobBar(jobWidth);
}

void StatusDisplay::onMouseEnter(UniLabel *entered)
{
    Q_UNUSED(entered);
    // While the countdown runs, both lines stay red.
    if (countdownRunning()) {
        setLineColour(0, kRed);
        setLineColour(2, kRed);
        return;
    }
    // A line that says the service could not be reached turns red and the other suggests a remedy.
    const QString unreachable = m_program.messageText(10);
    for (int line : { 0, 2 }) {
        const int other = line == 0 ? 2 : 0;
        if (!unreachable.isEmpty() && label(line)->text() == unreachable) {
            setLineColour(line, kRed);
            label(other)->setText(m_program.messageText(37) + QStringLiteral(", ") + m_program.messageText(74)
                + QStringLiteral(";-)"));
            setLineColour(other, kWhite);
            return;
        }
    }
    setLineColour(0, kWhite);
    setLineColour(2, kWhite);
}

void StatusDisplay::startShutdownCountdown(int seconds)
{
    // The lines are saved so they can be restored on a cancel. The first tick runs at once, so the
    // count shows without waiting a second.
    m_program.setShutdownPending(true);
    m_program.showMainWindow();
    m_savedLine1 = line1();
    m_savedLine2 = line2();
    setLineColour(0, kRed);
    setLineColour(2, kRed);
    label(0)->setText(m_program.messageText(52));
    m_secondsLeft = seconds;
    countdownTick();
    m_countdown.start();
}

void StatusDisplay::countdownTick()
{
    // Ends when the shutdown was cleared elsewhere or the count ran out. With 3 seconds, the start
    // shows 3, the next ticks show 2 and 1, and the one after finishes.
    if (!m_program.shutdownPending() || m_secondsLeft < 1) {
        finishCountdown();
        return;
    }
    label(0)->setVisible(!label(0)->isVisible());
    m_program.playSoundRes(
        QStringLiteral("SHUTDOWN") + (m_secondsLeft > 10 ? QStringLiteral("1") : QStringLiteral("2")));
    setLine2(m_program.messageText(53) + QLatin1Char(' ') + QString::number(m_secondsLeft) + QLatin1Char(' ')
        + m_program.messageText(54) + QLatin1Char('!'));
    --m_secondsLeft;
}

void StatusDisplay::cancelShutdown()
{
    // Without a pending shutdown a click does nothing; with one, the flag clears and a running
    // countdown finishes at once.
    if (!m_program.shutdownPending())
        return;
    m_program.setShutdownPending(false);
    if (countdownRunning())
        finishCountdown();
}

void StatusDisplay::finishCountdown()
{
    m_countdown.stop();
    label(0)->setVisible(true);
    if (m_program.shutdownPending()) {
        // The next start tells what was done before the computer went down.
        UniText *language = m_program.window()->txt(3);
        const QString note = m_program.messageText(56) + QLatin1Char(' ')
            + Translation::logDateTime(QDateTime::currentDateTime()) + QStringLiteral(":|") + m_savedLine1
            + QStringLiteral(".|") + m_savedLine2;
        language->setText(Settings::iniWriteText(
            language->text(), QStringLiteral("[Info]"), QStringLiteral("StartUpMsg"), note));
        label(0)->setText(m_program.messageText(55) + QStringLiteral("... "));
        setLine2(QString());
        emit shutdownDue();
        return;
    }
    setLineColour(2, kWhite);
    setLineColour(0, m_program.shareText().isEmpty() ? kWhite : kRed);
    m_program.fixMnu(false);
    label(0)->setText(m_savedLine1);
    setLine2(m_savedLine2);
}

} // namespace Dravik::Gui
