// Must not compile: the core library refuses GUI code.
#include <QtWidgets/QWidget>
int probe()
{
    return 0;
}
