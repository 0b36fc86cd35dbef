#include "clipboard/tipform.h"

#include "engine/zelmartranslator.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

namespace Dravik::Gui {

namespace {

const QColor kBackground(0xff, 0xff, 0xc0);
const QColor kLightEdge(220, 223, 228);
constexpr int kMargin = 4;
constexpr int kBottomGap = 30;
const QPoint kOffset(1, 22);

} // namespace

TipForm::TipForm(const QString &appFolder, const QString &title, QWidget *parent)
    : QWidget(parent,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont tipFont(QStringLiteral("Tahoma"));
    tipFont.setPointSizeF(8.25);
    setFont(tipFont);

    m_waitStart.setInterval(kWaitStartMs);
    m_process.setInterval(kProcessMs);
    m_waitEnd.setInterval(kWaitEndMs);
    connect(&m_waitStart, &QTimer::timeout, this, &TipForm::onWaitStart);
    connect(&m_process, &QTimer::timeout, this, &TipForm::onProcess);
    connect(&m_waitEnd, &QTimer::timeout, this, &TipForm::onWaitEnd);

    m_component = new Zelmar::ZelmarTranslator(this);
    m_component->InitTranslator(appFolder, title);
}

TipForm::~TipForm() = default;

void TipForm::setTransparentLen(int value)
{
    m_transparentLen = qBound(0, value, 255);
    setWindowOpacity(m_transparentLen / 255.0);
}

QPoint TipForm::pointer() const
{
    return pointerPosition ? pointerPosition() : QCursor::pos();
}

void TipForm::SetTip(const QString &s, QWidget *target)
{
    if (s.isEmpty() || isClosing())
        return;
    m_maxWidth = isNoticePending() ? kNoticeMaxWidth : kMaxWidth;
    QPoint position = pointer();
    if (target)
        position = target->mapFromGlobal(position);
    const bool sameRequest = target == m_target && (target != nullptr) == m_hasTarget && s == m_tipText;
    if (sameRequest && (position == m_lastPosition || isVisible()))
        return;
    m_lastPosition = position;
    m_target = target;
    m_hasTarget = target != nullptr;
    m_tipText = s;
    m_process.start();
    if (isVisible()) {
        m_startCount = 1;
        onWaitStart();
    } else {
        m_startCount = 0;
        m_waitStart.start();
    }
    setWindowOpacity(m_transparentLen / 255.0);
    if (isNoticePending())
        drawAndShow();
}

void TipForm::TipStop()
{
    m_waitStart.stop();
    m_process.stop();
    hide();
}

void TipForm::stopForClosing()
{
    m_waitStart.stop();
    m_process.stop();
    m_waitEnd.stop();
    hide();
}

void TipForm::onWaitStart()
{
    if (isClosing()) {
        stopForClosing();
        return;
    }
    if (m_startCount == 1) {
        m_endCount = 0;
        drawAndShow();
        m_waitEnd.start();
        m_waitStart.stop();
    }
    ++m_startCount;
}

void TipForm::onProcess()
{
    if (!m_hasTarget || isClosing() || isNoticePending())
        return;
    const QPoint global = pointer();
    QWidget *under = widgetAtPointer ? widgetAtPointer(global) : QApplication::widgetAt(global);
    QWidget *target = m_target.data();
    if (!target || (under != target && !target->isAncestorOf(under)))
        hide();
}

void TipForm::onWaitEnd()
{
    if (isClosing()) {
        stopForClosing();
        return;
    }
    if (m_endCount == (isNoticePending() ? 2 : 8)) {
        hide();
        m_waitEnd.stop();
    }
    ++m_endCount;
}

void TipForm::drawAndShow()
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, m_tipText).width();
    const int right = textWidth > m_maxWidth ? m_maxWidth + 2 * kMargin : kMargin + textWidth;
    const QRect measured = metrics.boundingRect(
        QRect(kMargin, kMargin, right - kMargin, 100000), Qt::AlignHCenter | Qt::TextWordWrap, m_tipText);
    m_textRect = QRect(kMargin, kMargin, right - kMargin, measured.height());
    const QSize size(right + kMargin, measured.height() + 2 * kMargin);

    const QPoint at = pointer();
    QPoint topLeft = at + kOffset;
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        if (topLeft.x() + size.width() > area.right() + 1)
            topLeft.setX(area.right() + 1 - size.width());
        if (topLeft.y() > area.top() + area.height() / 2)
            topLeft.setY(area.bottom() + 1 - kBottomGap - size.height());
    }
    setGeometry(QRect(topLeft, size));
    setWindowOpacity(m_transparentLen / 255.0);
    show();
    raise();
    update();
}

void TipForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(Qt::black);
    painter.drawText(m_textRect, Qt::AlignHCenter | Qt::TextWordWrap, m_tipText);
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.setPen(kLightEdge);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(Qt::black);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}

} // namespace Dravik::Gui
