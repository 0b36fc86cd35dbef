// The reference for the start-up benchmark: a plain Qt Widgets window built
// like dravik, reporting its first paint the same way.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

class HelloWindow : public QLabel
{
public:
    HelloWindow()
        : QLabel(QStringLiteral("Hello"))
    {
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
            if (qgetenv("DRAVIK_REPORT_FIRST_PAINT") == "exit")
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QLabel::event(e);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    HelloWindow window;
    window.resize(300, 100);
    window.show();
    return QApplication::exec();
}
