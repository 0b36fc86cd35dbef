#include "document/statusdisplay.h"

#include "controls/unilabel.h"
#include "engine/zelmartranslator.h"
#include "translation/folderjob.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace Dravik::Gui {

namespace {

constexpr int kWhite = 0xFFFFFF;
constexpr int kRed = 255; // BGR, as the colour values are stored

QColor fromBgr(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

StatusDisplay::StatusDisplay(DocumentHost host, View view, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_view(view)
{
    Zelmar::ZelmarTranslator *component = m_host.component;
    connect(component, &Zelmar::ZelmarTranslator::Progress, this, &StatusDisplay::onProgress);
    connect(
        component, &Zelmar::ZelmarTranslator::TranslateProgress, this, &StatusDisplay::onTranslateProgress);
    connect(component, &Zelmar::ZelmarTranslator::TranslateStatus, this, &StatusDisplay::onTranslateStatus);
    for (UniLabel *status : { m_view.line1, m_view.bar1, m_view.line2, m_view.bar2 }) {
        connect(status, &UniLabel::mouseEnter, this, &StatusDisplay::onMouseEnter);
        connect(status, &UniLabel::clicked, this, [this](int, int) { cancelShutdown(); });
    }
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
    m_view.bar1->setVisible(barWidth != 0);
    m_view.line1->setText(text);
    setLineColour(m_view.line1, m_host.app->jobError.isEmpty() ? kWhite : kRed);
    if (text2 == QLatin1String("|"))
        return;
    setLine2(text2.isEmpty() ? m_host.messageText(22) : text2);
    // The display is seen at once even while a long call keeps the caller busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StatusDisplay::showIdle()
{
    if (m_host.busy())
        return;
    setJobBar(0);
    const QString &path = m_host.document->sourcePath;
    if (!path.isEmpty())
        setStatus(m_host.messageText(5), 0, m_host.component->CompactPath(path, 70));
    else if (m_host.app->jobError.isEmpty())
        setStatus(m_host.messageText(6), 0, m_host.messageText(22));
    else
        setLine2(m_host.messageText(22));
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
    const QString name = currentAltName.isEmpty() ? languageName : currentAltName;
    const QString progress = Translation::progressLine(
        job, progressPrefix, languageText, name, QFileInfo(sourcePath).fileName());
    setLine2(progress.isEmpty() ? m_host.component->CompactPath(sourcePath, 70) : progress);
    const int jobWidth = Translation::jobBarWidth(lineWidth(), job);
    if (jobWidth > 0)
        setJobBar(jobWidth);
}

void StatusDisplay::onMouseEnter()
{
    if (countdownRunning()) {
        setLineColour(m_view.line1, kRed);
        setLineColour(m_view.line2, kRed);
        return;
    }
    // A line that says the service could not be reached turns red and the other suggests a remedy.
    const QString unreachable = m_host.messageText(10);
    for (UniLabel *line : { m_view.line1, m_view.line2 }) {
        UniLabel *other = line == m_view.line1 ? m_view.line2 : m_view.line1;
        if (!unreachable.isEmpty() && line->text() == unreachable) {
            setLineColour(line, kRed);
            other->setText(m_host.messageText(37) + QStringLiteral(", ") + m_host.messageText(74)
                + QStringLiteral(";-)"));
            setLineColour(other, kWhite);
            return;
        }
    }
    setLineColour(m_view.line1, kWhite);
    setLineColour(m_view.line2, kWhite);
}

void StatusDisplay::startShutdownCountdown(int seconds)
{
    m_host.app->shutdownPending = true;
    m_host.showMainWindow();
    m_savedLine1 = line1();
    m_savedLine2 = line2();
    setLineColour(m_view.line1, kRed);
    setLineColour(m_view.line2, kRed);
    m_view.line1->setText(m_host.messageText(52));
    m_secondsLeft = seconds;
    countdownTick();
    m_countdown.start();
}

void StatusDisplay::countdownTick()
{
    if (!m_host.app->shutdownPending || m_secondsLeft < 1) {
        finishCountdown();
        return;
    }
    m_view.line1->setVisible(!m_view.line1->isVisible());
    m_host.playSound(
        QStringLiteral("SHUTDOWN") + (m_secondsLeft > 10 ? QStringLiteral("1") : QStringLiteral("2")));
    setLine2(m_host.messageText(53) + QLatin1Char(' ') + QString::number(m_secondsLeft) + QLatin1Char(' ')
        + m_host.messageText(54) + QLatin1Char('!'));
    --m_secondsLeft;
}

void StatusDisplay::cancelShutdown()
{
    if (!m_host.app->shutdownPending)
        return;
    m_host.app->shutdownPending = false;
    if (countdownRunning())
        finishCountdown();
}

void StatusDisplay::finishCountdown()
{
    m_countdown.stop();
    m_view.line1->setVisible(true);
    if (m_host.app->shutdownPending) {
        // The next start tells what was done before the computer went down.
        if (m_host.leaveStartupNote)
            m_host.leaveStartupNote(m_host.messageText(56) + QLatin1Char(' ')
                + Translation::logDateTime(QDateTime::currentDateTime()) + QStringLiteral(":|") + m_savedLine1
                + QStringLiteral(".|") + m_savedLine2);
        m_view.line1->setText(m_host.messageText(55) + QStringLiteral("... "));
        setLine2(QString());
        m_host.app->shutdownDue = true;
        emit shutdownDue();
        return;
    }
    setLineColour(m_view.line2, kWhite);
    setLineColour(m_view.line1, m_host.app->jobError.isEmpty() ? kWhite : kRed);
    m_host.refresh();
    m_view.line1->setText(m_savedLine1);
    setLine2(m_savedLine2);
}

} // namespace Dravik::Gui
