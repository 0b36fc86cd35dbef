#include "app/splash.h"

#include "app/mainwindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace Dravik::Gui {

Splash::Splash(const QString &title, const QString &version, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_title(title)
    , m_version(version)
    , m_info(QStringLiteral("Loading..."))
{
    setObjectName(QStringLiteral("frmSplash"));
    // The picture covers the whole window: no background is painted under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(MainWindow::twips(7500), MainWindow::twips(2055));
    setCursor(Qt::BusyCursor);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void Splash::infoShow(const QString &text, const QColor &color)
{
    m_info += QLatin1Char(' ') + text;
    if (m_statusColour != color) {
        m_statusColour = color;
        update();
    }
    show();
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0x1d, 0x3b, 0x5c));
    background.setColorAt(1, QColor(0x08, 0x14, 0x22));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(0x3d, 0xa5, 0xe8));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(30);
    big.setBold(true);
    painter.setFont(big);
    painter.setPen(Qt::white);
    painter.drawText(
        QRect(MainWindow::twips(1680), 8, width(), 40), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(11);
    painter.setFont(small);
    painter.setPen(QColor(0xb8, 0xc8, 0xd8));
    painter.drawText(QRect(MainWindow::twips(1680), 100, width() - 120, 30), Qt::AlignLeft | Qt::AlignVCenter,
        tr("Subtitle and text translator"));

    // The version (grey, sized to its text) and the centred status line,
    // drawn in the window's own font.
    painter.setFont(font());
    painter.setPen(QColor(0xb8, 0xb8, 0xb8));
    painter.drawText(
        QPoint(MainWindow::twips(2640), MainWindow::twips(720) + fontMetrics().ascent()), m_version);
    painter.setPen(m_statusColour);
    painter.drawText(QRect(MainWindow::twips(1680), MainWindow::twips(960), MainWindow::twips(4485),
                         MainWindow::twips(345)),
        Qt::AlignCenter, QStringLiteral(" Loading...."));
    m_painted = true;
}

void Splash::mouseReleaseEvent(QMouseEvent *)
{
    if (onClick)
        onClick();
}

} // namespace Dravik::Gui

namespace Dravik::Gui {

void Splash::showNow()
{
    // Qt paints a splash window while showing it when the event loop is not
    // running yet; it is painted again only when that did not happen.
    show();
    if (!m_painted)
        repaint();
    QCoreApplication::processEvents();
}

} // namespace Dravik::Gui
