#include "app/splash.h"

#include "app/mainwindow.h"
#include "controls/picturecache.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace Dravik::Gui {

Splash::Splash(const QString &title, const QString &version, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_version(version)
    , m_info(QStringLiteral("Loading..."))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(title);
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

QImage Splash::backgroundPicture()
{
    static const QString key = QStringLiteral(":/dravik/splash.png");
    return PictureCache::instance().picture(key, [] {
        QFile file(key);
        return file.open(QIODevice::ReadOnly)
            ? decodePng(file.readAll()).convertToFormat(QImage::Format_RGB32)
            : QImage();
    });
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage background = backgroundPicture();
    if (background.isNull())
        painter.fillRect(rect(), QColor(0x08, 0x14, 0x22));
    else
        painter.drawImage(0, 0, background);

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
