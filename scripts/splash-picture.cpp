// Draws the splash window's background picture (src/gui/app/splash.png):
// the gradient, the frame, the program's name and its line of description.
// The picture is kept in the tree so that the start-up only decodes it.
// Build and run from the source folder:
// clang-format off
//   g++ -std=c++20 -fPIC scripts/splash-picture.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/splash-picture
//   QT_QPA_PLATFORM=offscreen /tmp/splash-picture src/gui/app/splash.png
// clang-format on
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: splash-picture OUTPUT.png\n", stderr);
        return 2;
    }
    // The splash window's size: 7500 x 2055 twips at 15 twips a pixel.
    const auto twips = [](int value) { return (value + 7) / 15; };
    QImage image(twips(7500), twips(2055), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, image.height());
    background.setColorAt(0, QColor(0x1d, 0x3b, 0x5c));
    background.setColorAt(1, QColor(0x08, 0x14, 0x22));
    painter.fillRect(image.rect(), background);
    painter.setPen(QColor(0x3d, 0xa5, 0xe8));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));

    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(30);
    big.setBold(true);
    painter.setFont(big);
    painter.setPen(Qt::white);
    painter.drawText(
        QRect(twips(1680), 8, image.width(), 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Dravik"));
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(11);
    painter.setFont(small);
    painter.setPen(QColor(0xb8, 0xc8, 0xd8));
    painter.drawText(QRect(twips(1680), 100, image.width() - 120, 30), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Subtitle and text translator"));
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
