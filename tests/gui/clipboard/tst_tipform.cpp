/*
 * Tests TipForm's timed tip window. Its checks for the pointer position, the widget under the
 * pointer, a pending notice and closing are replaced by lambdas over Fixture fields, so each test
 * moves the pointer or flips a flag directly. A normal tip appears after a start delay and hides
 * after end ticks, while a pending notice shows at once and ends sooner. Tests time this with
 * QElapsedTimer, inspect the timers, and check placement, width and line count against the primary
 * screen.
 */
#include "clipboard/tipform.h"
#include "testmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>

#include <memory>

using namespace Dravik;
using Gui::TipForm;

namespace {

struct Fixture
{
    std::unique_ptr<TipForm> tip;
    // The tip is expected at the pointer plus (1,22); for example, (101,122) at the start.
    QPoint pointer { 100, 100 };
    // Returned by widgetAtPointer whatever point is asked about.
    QWidget *under = nullptr;
    bool notice = false;
    bool closing = false;

    Fixture()
    {
        tip = std::make_unique<TipForm>(QCoreApplication::applicationDirPath(), QStringLiteral("Dravik"));
        // Each hook reads the current field, so a change in a test takes effect on the tip's next
        // check.
        tip->pointerPosition = [this] { return pointer; };
        tip->widgetAtPointer = [this](const QPoint &) { return under; };
        tip->noticePending = [this] { return notice; };
        tip->closing = [this] { return closing; };
    }
};

} // namespace

class TestTipForm : public QObject
{
    Q_OBJECT

private slots:
    // Shown on the second start tick, hidden on the eighth end tick.
    void timersShowAndEndTheTip()
    {
        Fixture f;
        QElapsedTimer clock;
        clock.start();
        f.tip->SetTip(QStringLiteral("Spanish"));
        QVERIFY(!f.tip->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(f.tip->isVisible(), 3000);
        const qint64 shownAfter = clock.elapsed();
        // On failure, prints the measured time if the tip appeared before 780 ms.
        QVERIFY2(shownAfter >= 780, qPrintable(QString::number(shownAfter)));
        QCOMPARE(f.tip->pos(), f.pointer + QPoint(1, 22));
        // Once the tip is shown, the start timer has stopped and the end timer is running.
        QVERIFY(!f.tip->waitStartTimer().isActive());
        QVERIFY(f.tip->waitEndTimer().isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!f.tip->isVisible(), 8000);
        const qint64 endedAfter = clock.elapsed() - shownAfter;
        // Eight ticks of kWaitEndMs, less 50 ms of slack, must pass between showing and hiding.
        QVERIFY2(endedAfter >= 8 * TipForm::kWaitEndMs - 50, qPrintable(QString::number(endedAfter)));
    }

    void noticeShowsAtOnceAndEndsSooner()
    {
        Fixture f;
        f.notice = true;
        f.tip->SetTip(QStringLiteral("Dravik runs in the notification area."));
        // A pending notice skips the start delay and allows the wider kNoticeMaxWidth.
        QVERIFY(f.tip->isVisible());
        QCOMPARE(f.tip->maxWidth(), TipForm::kNoticeMaxWidth);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(!f.tip->isVisible(), 5000);
        // A notice must hide before eight normal end ticks have passed.
        QVERIFY2(clock.elapsed() < 8 * TipForm::kWaitEndMs, qPrintable(QString::number(clock.elapsed())));
    }

    void leavingTheTargetHidesTheTip()
    {
        Fixture f;
        QWidget flag;
        QWidget other;
        // The tip belongs to flag and stays while flag is under the pointer.
        f.under = &flag;
        f.tip->SetTip(QStringLiteral("English"), &flag);
        QTRY_VERIFY_WITH_TIMEOUT(f.tip->isVisible(), 3000);
        // Three process ticks with the pointer still over flag leave the tip visible.
        QTest::qWait(3 * TipForm::kProcessMs);
        QVERIFY(f.tip->isVisible());
        // Once another widget is under the pointer, the tip must hide within a second.
        f.under = &other;
        QTRY_VERIFY_WITH_TIMEOUT(!f.tip->isVisible(), 1000);
    }

    void sameRequestWhileVisibleNeitherMovesNorRestarts()
    {
        Fixture f;
        f.notice = true; // shows at once
        f.tip->SetTip(QStringLiteral("French"));
        const QRect shown = f.tip->geometry();
        f.pointer += QPoint(30, 15);
        // The same text again leaves the geometry where it was, even though the pointer moved by
        // (30,15).
        f.tip->SetTip(QStringLiteral("French"));
        QCOMPARE(f.tip->geometry(), shown);
        // Another text follows the pointer.
        f.tip->SetTip(QStringLiteral("German"));
        // Another text places the tip afresh at the moved pointer plus (1,22).
        QCOMPARE(f.tip->pos(), f.pointer + QPoint(1, 22));
    }

    void tipStaysOnTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("Portuguese");
        QTest::newRow("wrapped") << QString(QStringLiteral("a long tip text that wraps ")).repeated(8);
        // A word longer than a line breaks inside itself rather than running off.
        QTest::newRow("long unbroken word") << QString(700, QLatin1Char('x'));
        QTest::newRow("taller than the screen") << QString(QStringLiteral("line\n")).repeated(400);
    }
    void tipStaysOnTheScreen()
    {
        QFETCH(QString, text);
        Fixture f;
        f.notice = true;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Near the bottom-right corner, the tip has to be pulled back onto the screen.
        f.pointer = screen.bottomRight() - QPoint(2, 2);
        f.tip->SetTip(text);
        const QRect tip = f.tip->geometry();
        QVERIFY2(screen.contains(tip),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(tip.x()).arg(tip.y()).arg(tip.width()).arg(tip.height())));
        // The right edge must line up with the screen's right edge. When the tip is shorter than
        // the screen less 30, its bottom must sit 30 pixels above the screen bottom.
        QCOMPARE(tip.right() + 1, screen.right() + 1);
        const bool fits = tip.height() < screen.height() - 30;
        if (fits)
            QCOMPARE(tip.bottom() + 1, screen.bottom() + 1 - 30);
        // The width must lie between 20 pixels and kNoticeMaxWidth plus 12.
        QVERIFY(tip.width() <= TipForm::kNoticeMaxWidth + 12);
        QVERIFY(tip.width() > 20);
        // The 700-x word must break into more than one line.
        if (text.startsWith(QLatin1String("xxx")))
            QVERIFY(f.tip->lineCount() > 1);

        // In the upper half the tip stays below the pointer, as far as the screen allows.
        f.pointer = QPoint(10, 10);
        // The added '!' makes the text differ, so the tip is placed again instead of keeping its
        // geometry.
        f.tip->SetTip(text + QLatin1Char('!'));
        QVERIFY(screen.contains(f.tip->geometry()));
        // When the tip fits in half the screen, a pointer at (10,10) gives (11,32), the usual
        // (1,22) offset.
        if (fits && f.tip->height() < screen.height() / 2)
            QCOMPARE(f.tip->pos(), QPoint(11, 32));
    }

    void tipStopAndClosing()
    {
        Fixture f;
        f.tip->SetTip(QStringLiteral("Italian"));
        // TipStop stops the start and process timers, and the tip stays hidden past two start
        // delays.
        f.tip->TipStop();
        QVERIFY(!f.tip->waitStartTimer().isActive());
        QVERIFY(!f.tip->processTimer().isActive());
        QTest::qWait(2 * TipForm::kWaitStartMs + 100);
        QVERIFY(!f.tip->isVisible());

        // While closing is set, SetTip starts no timer and shows nothing.
        f.closing = true;
        f.tip->SetTip(QStringLiteral("Dutch"));
        QVERIFY(!f.tip->waitStartTimer().isActive());
        QVERIFY(!f.tip->isVisible());
    }

    void opacityIsTransparentLen()
    {
        Fixture f;
        // The default transparentLen is 230.
        QCOMPARE(f.tip->transparentLen(), 230);
        // Opacity is transparentLen out of 255, so 128 gives about 0.502, which rounds back to
        // 128.
        f.tip->setTransparentLen(128);
        f.notice = true;
        f.tip->SetTip(QStringLiteral("Greek"));
        QCOMPARE(qRound(f.tip->windowOpacity() * 255), 128);
    }
};

DRAVIK_TEST_MAIN_GUI(TestTipForm)
#include "tst_tipform.moc"
