#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

namespace Dravik::Gui {

// The start-up window: borderless, centred, with the version and a status
// line. It keeps an info text that InfoShow extends.
class Splash : public QWidget
{
    Q_OBJECT

public:
    explicit Splash(const QString &title, const QString &version, QWidget *parent = nullptr);

    // Shows the window and paints it at once, before start-up goes on.
    void showNow();
    // Appends " " and text to the info text, colours the status line and shows the window.
    void infoShow(const QString &text, const QColor &color);
    void infoHide() { hide(); }
    QString infoText() const { return m_info; }

    // Run when the splash is clicked.
    std::function<void()> onClick;

    // The background with the program's name, decoded once and shared: the
    // start-up decodes it on its second thread before the window exists.
    static QImage backgroundPicture();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_version;
    QString m_info;
    QColor m_statusColour = Qt::white;
    bool m_painted = false;
};

} // namespace Dravik::Gui
