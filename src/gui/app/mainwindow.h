#pragma once

#include <QHash>
#include <QMainWindow>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace Dravik::Gui {

class ButtonBar;
class MainMenus;
class UniLabel;
class UniText;

// The main window: the toolbar strip, two rows and a column of 57 flag boxes,
// the black status panel with two lines and two bars, the indicators, the tip
// line and the two text boxes with their labels, path labels and changed
// markers, placed as the layout gives them in twips at 15 twips a pixel. The
// window only shows; the program's procedures fill and steer it.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kFlagCount = 57;
    static constexpr int kClientWidthTwips = 8760;
    static constexpr int kTallClientTwips = 6460;
    static constexpr int kShortClientTwips = 2200;
    static constexpr int twips(int value) { return (value + 7) / 15; }

    explicit MainWindow(QWidget *parent = nullptr);

    // txt(0) the hidden command box, txt(1) source, txt(2) translation,
    // txt(3)..txt(5) hidden buffers.
    UniText *txt(int index) const { return m_txt.at(index); }
    // lbl(0)..lbl(12).
    UniLabel *lbl(int index) const { return m_lbl.value(index); }
    // Flag boxes pic(0)..pic(56).
    UniLabel *flag(int position) const { return m_flags.at(position); }
    // img(10), img(11), img(12), img(110)..img(114).
    QLabel *img(int index) const { return m_img.value(index); }
    UniLabel *settingsPicture() const { return m_settingsPicture; }
    QFrame *statusPanel() const { return m_statusPanel; }
    QFrame *toolbarStrip() const { return m_strip; }
    ButtonBar *toolbar() const { return m_toolbar; }
    QPushButton *testButton() const { return m_cmd; }
    QWidget *client() const { return m_client; }
    MainMenus *menus() const { return m_menus; }

    // The client area's size in pixels (the menu bar not counted).
    void setClientSize(int width, int height);
    QSize clientSize() const;

    // Status line colours.
    static QColor barColor();

    // The close request: the handler may ignore the event to keep the window.
    std::function<void(QCloseEvent *)> onCloseRequest;
    // Keys the window takes before its controls (key preview); true consumes the key.
    std::function<bool(QKeyEvent *)> onKeyPreview;

signals:
    void firstPaint();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UniLabel *addLabel(int index, int left, int top, int width, int height, QWidget *parent);

    QWidget *m_client = nullptr;
    std::array<UniText *, 6> m_txt {};
    QHash<int, UniLabel *> m_lbl;
    std::array<UniLabel *, kFlagCount> m_flags {};
    QHash<int, QLabel *> m_img;
    UniLabel *m_settingsPicture = nullptr;
    QFrame *m_statusPanel = nullptr;
    QFrame *m_strip = nullptr;
    ButtonBar *m_toolbar = nullptr;
    QPushButton *m_cmd = nullptr;
    MainMenus *m_menus = nullptr;
    bool m_painted = false;
};

} // namespace Dravik::Gui
