#include "app/startupprefetch.h"
#include "testmain.h"

#include <QApplication>

#include <future>
#include <thread>

using namespace Dravik::Gui;

// The window's start-up begins its second thread before the application
// object exists. Qt takes the first thread that uses Qt objects as its main
// thread, and application-wide event filters (the main window's key preview
// and first-paint signal) see only that thread's objects: the thread that
// starts the prefetch must stay Qt's main thread, whichever thread makes a
// Qt object first.
class TestStartupThread : public QObject
{
    Q_OBJECT

private slots:
    void applicationFiltersSeeTheStartingThread();
};

namespace {

class EventCounter : public QObject
{
public:
    int seen = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::User)
            ++seen;
        return false;
    }
};

} // namespace

void TestStartupThread::applicationFiltersSeeTheStartingThread()
{
    EventCounter counter;
    qApp->installEventFilter(&counter);
    QObject target;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
    qApp->removeEventFilter(&counter);
    QCOMPARE(counter.seen, 1);
}

int main(int argc, char *argv[])
{
    StartupPrefetch prefetch;
    // Another thread makes a Qt object before the application object exists
    // and is still running when it is made.
    std::promise<void> madeObject;
    std::promise<void> mayEnd;
    std::thread early([&] {
        QObject object;
        madeObject.set_value();
        mayEnd.get_future().wait();
    });
    madeObject.get_future().wait();
    Dravik::Test::isolateEnvironment();
    int status = 0;
    {
        QApplication app(argc, argv);
        TestStartupThread test;
        status = QTest::qExec(&test, argc, argv);
    }
    mayEnd.set_value();
    early.join();
    return status;
}

#include "tst_startupthread.moc"
