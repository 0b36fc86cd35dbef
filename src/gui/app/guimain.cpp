#include "app/guimain.h"

#include <QApplication>
#include <QLabel>

namespace Dravik::Gui {

int runGui(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravik"));
    QLabel window(QStringLiteral("Dravik"));
    window.show();
    return QApplication::exec();
}

} // namespace Dravik::Gui
