#pragma once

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
// line and the two text boxes with their captions, path lines and changed
// markers, placed as the layout gives them in twips at 15 twips a pixel. The
// window may grow: the text boxes take the extra room. It holds no rules; the
// controllers fill it and its events go to them.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kFlagCount = 57;
    static constexpr int kClientWidthTwips = 8760;
    static constexpr int kTallClientTwips = 6460;
    static constexpr int kShortClientTwips = 2200;
    static constexpr int twips(int value) { return (value + 7) / 15; }
    // The client size the layout gives, with or without the text boxes.
    static QSize defaultClientSize(bool textBoxes);

    enum class Indicator { InterfaceFlag, Clipboard, Source, Targets, TargetFlag };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    UniText *sourceBox() const { return m_boxes[0]; }
    UniText *translationBox() const { return m_boxes[1]; }
    // Box 1 (source) or 2 (translation) and what belongs to it.
    UniText *box(int k) const { return m_boxes[k == 2 ? 1 : 0]; }
    UniLabel *boxCaption(int k) const { return m_captions[k == 2 ? 1 : 0]; }
    UniLabel *pathLine(int k) const { return m_paths[k == 2 ? 1 : 0]; }
    QLabel *changedMarker(int k) const { return m_markers[k == 2 ? 1 : 0]; }
    // Status panel: line 1 and 2 with their bars.
    UniLabel *statusLine(int line) const { return m_statusLines[line == 2 ? 1 : 0]; }
    UniLabel *statusBar(int line) const { return m_statusBars[line == 2 ? 1 : 0]; }
    UniLabel *tipLine() const { return m_tipLine; }
    QLabel *tipPicture() const { return m_tipPicture; }
    UniLabel *flag(int position) const { return m_flags.at(position); }
    QLabel *indicator(Indicator which) const { return m_indicators.at(int(which)); }
    UniLabel *targetCount() const { return m_targetCount; }
    UniLabel *settingsPicture() const { return m_settingsPicture; }
    QFrame *statusPanel() const { return m_statusPanel; }
    QFrame *toolbarStrip() const { return m_strip; }
    ButtonBar *toolbar() const { return m_toolbar; }
    // The developer's test button, made when first asked for.
    QPushButton *testButton();
    QWidget *client() const { return m_client; }
    MainMenus *menus() const { return m_menus; }

    // Shows the window with or without the text boxes: the boxes' height is
    // the remembered one (at least the layout's), without them the window is
    // as short as the layout gives. Asked for the form it already shows, a
    // visible window keeps its size and state.
    void showTextBoxes(bool on);
    // The size the window has with its text boxes, as the user left it.
    QSize tallClientSize() const;
    void setTallClientSize(QSize size);
    QSize clientSize() const;
    // Moves the window back onto its screen when part of it is off.
    void keepOnScreen();

    // The layout's fixed pictures (tip line, changed markers, indicators), by picture id.
    void showPictures(const std::function<QPixmap(const QString &id)> &picture);

    // Status line colours.
    static QColor barColor();

    // The close request: the handler may ignore the event to keep the window.
    std::function<void(QCloseEvent *)> onCloseRequest;
    // Keys the window takes before its controls (key preview); true consumes the key.
    std::function<bool(QKeyEvent *)> onKeyPreview;
    // Whether the window has been painted once (firstPaint has been sent).
    bool painted() const { return m_painted; }

signals:
    void firstPaint();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Sizes the window for the form, in the normal state.
    void applyForm(bool on);
    UniLabel *addLabel(const QString &name, int left, int top, int width, int height, QWidget *parent);
    void layoutBoxes();

    QWidget *m_client = nullptr;
    std::array<UniText *, 2> m_boxes {};
    std::array<UniLabel *, 2> m_captions {};
    std::array<UniLabel *, 2> m_paths {};
    std::array<QLabel *, 2> m_markers {};
    std::array<UniLabel *, 2> m_statusLines {};
    std::array<UniLabel *, 2> m_statusBars {};
    std::array<UniLabel *, kFlagCount> m_flags {};
    std::array<QLabel *, 5> m_indicators {};
    UniLabel *m_tipLine = nullptr;
    QLabel *m_tipPicture = nullptr;
    UniLabel *m_targetCount = nullptr;
    UniLabel *m_settingsPicture = nullptr;
    QFrame *m_statusPanel = nullptr;
    QFrame *m_strip = nullptr;
    ButtonBar *m_toolbar = nullptr;
    QPushButton *m_cmd = nullptr;
    MainMenus *m_menus = nullptr;
    QSize m_tallSize;
    bool m_textBoxes = true;
    bool m_painted = false;
};

} // namespace Dravik::Gui
