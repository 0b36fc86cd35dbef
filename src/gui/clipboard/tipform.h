#pragma once

#include <QPoint>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

// The small borderless tip ("frmTip") that shows short texts next to the
// mouse pointer, on a light yellow ground with a one-pixel frame. It also
// hosts the one shared translator component, so it lives for the whole run.
//
// A requested tip shows on the second 400 ms tick of its start timer, is
// hidden after eight ticks of its end timer (two while a notification-area
// notice is pending), and goes at once when the pointer leaves the window it
// was asked for (checked every 200 ms).
class TipForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWaitStartMs = 400;
    static constexpr int kProcessMs = 200;
    static constexpr int kWaitEndMs = 400;
    static constexpr int kMaxWidth = 300;
    static constexpr int kNoticeMaxWidth = 400;

    // Creates the component and initialises it with the program folder and title.
    TipForm(const QString &appFolder, const QString &title, QWidget *parent = nullptr);
    ~TipForm() override;

    Zelmar::ZelmarTranslator *component() const { return m_component; }

    // Shows s for the widget target (null for none).
    void SetTip(const QString &s, QWidget *target = nullptr);
    void TipStop();

    // Opacity 0..255.
    int transparentLen() const { return m_transparentLen; }
    void setTransparentLen(int value);

    QString tipText() const { return m_tipText; }
    int maxWidth() const { return m_maxWidth; }
    // Lines the shown tip text takes.
    int lineCount() const { return m_layout.lineCount(); }

    // A notification-area notice is pending: wider, shown at once, shorter.
    std::function<bool()> noticePending;
    // The program is closing: the timers stop and the tip goes.
    std::function<bool()> closing;
    // Where the pointer is, in global coordinates; QCursor::pos() when empty.
    std::function<QPoint()> pointerPosition;
    // The widget under the pointer; QApplication::widgetAt() when empty.
    std::function<QWidget *(const QPoint &global)> widgetAtPointer;

    QTimer &waitStartTimer() { return m_waitStart; }
    QTimer &processTimer() { return m_process; }
    QTimer &waitEndTimer() { return m_waitEnd; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isClosing() const { return closing && closing(); }
    bool isNoticePending() const { return noticePending && noticePending(); }
    QPoint pointer() const;
    void onWaitStart();
    void onProcess();
    void onWaitEnd();
    void stopForClosing();
    void drawAndShow();

    Zelmar::ZelmarTranslator *m_component = nullptr;
    QTimer m_waitStart;
    QTimer m_process;
    QTimer m_waitEnd;
    QString m_tipText;
    QPointer<QWidget> m_target;
    bool m_hasTarget = false;
    QPoint m_lastPosition { -1, -1 };
    int m_maxWidth = kMaxWidth;
    int m_transparentLen = 230;
    quint8 m_startCount = 0;
    quint8 m_endCount = 0;
    // The tip text in lines no wider than the maximum width.
    QTextLayout m_layout;
};

} // namespace Dravik::Gui
