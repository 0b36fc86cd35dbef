// Must compile: core code may use Qt Core.
#include <QtCore/QObject>
#include <QtCore/QString>
int probe()
{
    return int(QString().size());
}
