#pragma once

#include <QLabel>

namespace Dravik::Gui {

// A label that reports the mouse coming onto it and clicks, with the mouse
// button (1 left, 2 right, 4 middle) and the Shift bit set (1 Shift, 2 Ctrl,
// 4 Alt) of the click.
class UniLabel : public QLabel
{
    Q_OBJECT

public:
    explicit UniLabel(QWidget *parent = nullptr);

    // A one-line label whose text may be longer than the label: it shows the
    // text cut with an ellipsis and the whole text as its tooltip (text()
    // keeps the whole text).
    void setElided(bool on);
    // The text as it shows: cut with "…" when the label is too narrow.
    QString shownText() const;

signals:
    void mouseEnter();
    void clicked(int button, int shift);

protected:
    void enterEvent(QEnterEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_elided = false;
};

} // namespace Dravik::Gui
