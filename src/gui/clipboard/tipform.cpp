/*
 * Shows a frameless tip window near the pointer that never takes focus, driven by three timers.
 * SetTip stores the text and target and starts the start timer, or draws at once when the tip is
 * already visible or isNoticePending holds. onWaitStart draws on its second tick and starts the
 * end timer, which hides the tip after a fixed count of ticks. The process timer hides the tip
 * once the pointer leaves the target. While isClosing holds, the timer handlers stop all timers
 * and hide. The form owns its own ZelmarTranslator, initialised with the given folder and title.
 */
#include "clipboard/tipform.h"

#include "engine/zelmartranslator.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>

#include <cmath>

namespace Dravik::Gui {

namespace {

const QColor kBackground(0xff, 0xff, 0xc0);
const QColor kLightEdge(220, 223, 228);
constexpr int kMargin = 4;
constexpr int kBottomGap = 30;
// Puts the tip's top-left corner below and slightly right of the pointer.
const QPoint kOffset(1, 22);

// Lays the text out centred in lines of at most width pixels, breaking inside
// a word only where the word alone is wider than a line; the size it takes.
QSize layOut(QTextLayout &layout, const QString &text, const QFont &font, int width)
{
    QString shown = text;
    // CRLF is replaced first, so one Windows line end becomes a single separator and not two;
    // QTextLayout breaks lines at LineSeparator.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    qreal widest = 0;
    // Each line is placed below the previous one, and the widest natural width is tracked.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // Rounded up so that no fractional pixel of text is cut off.
    return QSize(int(std::ceil(widest)), int(std::ceil(height)));
}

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
    // Clamped to 0..255 and mapped to opacity; for example, 128 gives about 0.50, and 255 is fully
    // opaque.
    m_transparentLen = qBound(0, value, 255);
    setWindowOpacity(m_transparentLen / 255.0);
}

QPoint TipForm::pointer() const
{
    // The pointerPosition hook, when set, replaces the real cursor position.
    return pointerPosition ? pointerPosition() : QCursor::pos();
}

void TipForm::SetTip(const QString &s, QWidget *target)
{
    // Empty text is ignored, and nothing new is shown while closing.
    if (s.isEmpty() || isClosing())
        return;
    m_maxWidth = isNoticePending() ? kNoticeMaxWidth : kMaxWidth;
    QPoint position = pointer();
    // With a target, the position is kept in that target's coordinates.
    if (target)
        position = target->mapFromGlobal(position);
    // The same text and target, with the pointer unmoved or the tip already showing, restart
    // nothing.
    const bool sameRequest = target == m_target && (target != nullptr) == m_hasTarget && s == m_tipText;
    if (sameRequest && (position == m_lastPosition || isVisible()))
        return;
    m_lastPosition = position;
    m_target = target;
    m_hasTarget = target != nullptr;
    m_tipText = s;
    m_process.start();
    // When the tip is visible, a count of 1 makes onWaitStart redraw at once with the new text;
    // otherwise the start delay runs.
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
    // From SetTip's count of 0, the first tick only raises the count to 1, and the second tick
    // draws, so the tip appears after two intervals.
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
    // The tip hides when the target is gone (the QPointer is null) or the widget under the pointer
    // is neither the target nor inside it.
    if (!target || (under != target && !target->isAncestorOf(under)))
        hide();
}

void TipForm::onWaitEnd()
{
    if (isClosing()) {
        stopForClosing();
        return;
    }
    // The count starts at 0 and is checked before it is raised, so the tip hides on the 9th tick,
    // or on the 3rd while a notice is pending.
    if (m_endCount == (isNoticePending() ? 2 : 8)) {
        hide();
        m_waitEnd.stop();
    }
    ++m_endCount;
}

void TipForm::drawAndShow()
{
    // Lines as wide as the longest one, at most the maximum width.
    const int textWidth = std::min(layOut(m_layout, m_tipText, font(), m_maxWidth).width(), m_maxWidth);
    // The first pass measures the widest line at the maximum width; this pass lays out again at
    // that width, so the centred lines share the tip's width. For example, lines that are at most
    // 120 px wide with a maximum of 300 give a second pass at 120. The max with 1 keeps the width
    // positive.
    const QSize text = layOut(m_layout, m_tipText, font(), std::max(textWidth, 1));
    QSize size(text.width() + 2 * kMargin, text.height() + 2 * kMargin);

    const QPoint at = pointer();
    QPoint topLeft = at + kOffset;
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // The whole tip stays on the screen.
        const QRect area = screen->geometry();
        // The tip never gets larger than the screen.
        size = size.boundedTo(area.size());
        if (topLeft.x() + size.width() > area.right() + 1)
            topLeft.setX(area.right() + 1 - size.width());
        // A tip in the lower half of the screen, or one that would run past the bottom, is moved
        // up to end 30 px above the bottom edge.
        if (topLeft.y() > area.top() + area.height() / 2 || topLeft.y() + size.height() > area.bottom() + 1)
            topLeft.setY(area.bottom() + 1 - kBottomGap - size.height());
        // The final clamps keep the left and top edges on the screen after the moves above.
        topLeft.setX(std::max(topLeft.x(), area.left()));
        topLeft.setY(std::max(topLeft.y(), area.top()));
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
    m_layout.draw(&painter, QPointF(kMargin, kMargin));
    const int right = width() - 1;
    const int bottom = height() - 1;
    // The light top and left edges and the black bottom and right edges form the border.
    painter.setPen(kLightEdge);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(Qt::black);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}

} // namespace Dravik::Gui
