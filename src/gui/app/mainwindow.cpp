#include "app/mainwindow.h"

#include "app/windowsettings.h"
#include "commands/mainmenus.h"
#include "controls/buttonbar.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

namespace Dravik::Gui {

namespace {

constexpr int px(int twips)
{
    return MainWindow::twips(twips);
}

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

// The text boxes' part of the layout, in twips: box k's caption, path line and
// box lie 2100 twips below box 1's.
constexpr int kBoxLeft = 120;
constexpr int kBoxTop = 2460;
constexpr int kBoxWidth = 8535;
constexpr int kBoxHeight = 1815;
constexpr int kBoxStep = 2100;
constexpr int kCaptionTop = 2220;
constexpr int kPathLeft = 2760;
constexpr int kPathWidth = 5700;
constexpr int kMarkerLeft = 8490;
constexpr int kMarkerTop = 2280;

} // namespace

QColor MainWindow::barColor()
{
    return QColor(0x3d, 0xa5, 0xe8);
}

QSize MainWindow::defaultClientSize(bool textBoxes)
{
    return QSize(px(kClientWidthTwips), px(textBoxes ? kTallClientTwips : kShortClientTwips));
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_tallSize(defaultClientSize(true))
{
    setObjectName(QStringLiteral("frm"));
    setAcceptDrops(true);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);

    // Top strip and toolbar.
    m_strip = new QFrame(m_client);
    m_strip->setObjectName(QStringLiteral("pic302"));
    place(m_strip, 0, 0, 9045, 60);
    m_toolbar = new ButtonBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("picToolBar"));
    place(m_toolbar, 60, 60, 8985, 375);

    // The black status panel between the flag rows, with two lines and two bars.
    m_statusPanel = new QFrame(m_client);
    m_statusPanel->setObjectName(QStringLiteral("pic200"));
    m_statusPanel->setAutoFillBackground(true);
    QPalette black = m_statusPanel->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_statusPanel->setPalette(black);
    place(m_statusPanel, 420, 795, 7785, 795);
    const int lineWidth = px(7785) - 12;
    for (int i = 0; i < 2; ++i) {
        m_statusBars[i] = addLabel(QStringLiteral("lbl%1").arg(2 * i + 1), 0, 0, 0, 0, m_statusPanel);
        m_statusBars[i]->setGeometry(6, i == 0 ? 5 : 46, 0, 3);
        m_statusLines[i] = addLabel(QStringLiteral("lbl%1").arg(2 * i), 0, 0, 0, 0, m_statusPanel);
        m_statusLines[i]->setGeometry(6, i == 0 ? 9 : 28, lineWidth, 17);
    }
    for (UniLabel *bar : m_statusBars) {
        bar->setAutoFillBackground(true);
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, barColor());
        bar->setPalette(p);
        bar->hide();
    }
    QFont statusFont(QStringLiteral("Tahoma"));
    statusFont.setPixelSize(12);
    for (UniLabel *line : m_statusLines) {
        line->setElided(true);
        line->setFont(statusFont);
        QPalette p = line->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        line->setPalette(p);
    }
    statusFont.setBold(true);
    m_statusLines[0]->setFont(statusFont);

    // Flags: first row, left column, second row.
    for (int p = 0; p < kFlagCount; ++p) {
        auto *box = new UniLabel(m_client);
        box->setObjectName(QStringLiteral("pic%1").arg(p));
        int left = 120;
        int top = 600;
        if (p <= 26) {
            left = 120 + 300 * p;
        } else if (p <= 53) {
            left = 120 + 300 * (p - 27);
            top = 1620;
        } else {
            top = 855 + 255 * (p - 54);
        }
        box->setGeometry(px(left), px(top), 16, 11);
        box->setScaledContents(true);
        box->setCursor(Qt::WhatsThisCursor);
        // A chosen target's flag gets a dark frame (drawn in the text colour).
        QPalette dark = box->palette();
        dark.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
        box->setPalette(dark);
        m_flags[p] = box;
    }

    // Indicators to the right of the flags, behind two vertical lines.
    for (int i = 0; i < 2; ++i) {
        auto *line = new QFrame(m_client);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(px(8265) + 3 * i - 2, px(600), 2, px(1335));
    }
    const int indicatorTops[] = { 600, 825, 1195, 1410, 1680 };
    for (int i = 0; i < 5; ++i) {
        auto *image = new QLabel(m_client);
        image->setObjectName(QStringLiteral("img%1").arg(110 + i));
        const bool flag = i == 0 || i == 2 || i == 4;
        image->setGeometry(px(8400), px(indicatorTops[i]), 16, flag ? 11 : 16);
        image->setScaledContents(true);
        m_indicators[i] = image;
    }
    m_targetCount = addLabel(QStringLiteral("lbl4"), 8400, 1680, 300, 240, m_client);
    m_targetCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_targetCount->hide();
    m_settingsPicture = new UniLabel(m_client);
    m_settingsPicture->setObjectName(QStringLiteral("pic100"));
    m_settingsPicture->setGeometry(px(8400) - 2, px(1905), 20, 20);
    m_settingsPicture->setAlignment(Qt::AlignCenter);
    m_settingsPicture->setCursor(Qt::PointingHandCursor);

    // Tip line.
    m_tipPicture = new QLabel(m_client);
    m_tipPicture->setObjectName(QStringLiteral("img10"));
    m_tipPicture->setGeometry(px(120), px(1920) + 3, 16, 16);
    m_tipLine = addLabel(QStringLiteral("lbl10"), 420, 1920, 7800, 345, m_client);
    m_tipLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont tipFont(QStringLiteral("Tahoma"));
    tipFont.setPointSize(8);
    m_tipLine->setFont(tipFont);

    // The two text boxes with caption, shortened path (right-aligned) and changed marker.
    for (int i = 0; i < 2; ++i) {
        m_captions[i] = addLabel(QStringLiteral("lbl%1").arg(5 + i), 0, 0, 0, 0, m_client);
        QFont bold = m_captions[i]->font();
        bold.setBold(true);
        m_captions[i]->setFont(bold);
        m_paths[i] = addLabel(QStringLiteral("lbl%1").arg(7 + i), 0, 0, 0, 0, m_client);
        m_paths[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_markers[i] = new QLabel(m_client);
        m_markers[i]->setObjectName(QStringLiteral("img%1").arg(11 + i));
        m_markers[i]->hide();
        auto *box = new UniText(m_client);
        box->setObjectName(QStringLiteral("txt%1").arg(1 + i));
        box->setMultiline(true);
        box->setScrollBars(UniText::VerticalBar);
        // The boxes' font comes from the settings as the program starts.
        m_boxes[i] = box;
    }

    // The menus are part of the window's layout; a desktop-wide menu bar
    // would take them out of it (and is looked for at start otherwise).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    m_menus = new MainMenus(menuBar(), this);

    qApp->installEventFilter(this);
    showTextBoxes(true);
}

QPushButton *MainWindow::testButton()
{
    if (!m_cmd) {
        m_cmd = new QPushButton(QStringLiteral("Test"), m_client);
        m_cmd->setObjectName(QStringLiteral("cmd"));
        m_cmd->setGeometry(px(8400), px(60), 40, 22);
    }
    return m_cmd;
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

UniLabel *MainWindow::addLabel(const QString &name, int left, int top, int width, int height, QWidget *parent)
{
    auto *label = new UniLabel(parent);
    label->setObjectName(name);
    if (width > 0)
        place(label, left, top, width, height);
    return label;
}

void MainWindow::layoutBoxes()
{
    // Extra room beyond the layout's size goes to the text boxes, shared equally in height.
    const QSize base = defaultClientSize(true);
    const int dx = qMax(0, m_client->width() - base.width());
    const int dy = m_textBoxes ? qMax(0, m_client->height() - base.height()) : 0;
    // The tip line widens too, with the settings picture at its right end.
    m_tipLine->setGeometry(px(420), px(1920), px(7800) + dx, px(345));
    m_settingsPicture->move(px(8400) - 2 + dx, px(1905));
    for (int i = 0; i < 2; ++i) {
        const int shift = i * (px(kBoxStep) + dy / 2);
        m_captions[i]->setGeometry(px(kBoxLeft), px(kCaptionTop) + shift, px(2600), px(240));
        m_paths[i]->setGeometry(px(kPathLeft), px(kCaptionTop) + shift, px(kPathWidth) + dx, px(240));
        m_markers[i]->setGeometry(px(kMarkerLeft) + dx, px(kMarkerTop) + shift - 2, 16, 16);
        m_boxes[i]->setGeometry(
            px(kBoxLeft), px(kBoxTop) + shift, px(kBoxWidth) + dx, px(kBoxHeight) + dy / 2);
    }
}

QSize MainWindow::tallClientSize() const
{
    // The size is taken as the user left it, not from resize events, which
    // also come while the window changes between its two heights.
    if (m_textBoxes && !isMaximized() && !isFullScreen() && !isMinimized())
        return m_client->size().expandedTo(defaultClientSize(true));
    // Maximised: the size the window goes back to, less what lies around the client area.
    if (m_textBoxes && (isMaximized() || isFullScreen()) && normalGeometry().isValid()) {
        const QSize around = size() - m_client->size();
        return (normalGeometry().size() - around).expandedTo(defaultClientSize(true));
    }
    return m_tallSize;
}

void MainWindow::setTallClientSize(QSize size)
{
    m_tallSize = size.expandedTo(defaultClientSize(true));
    if (m_textBoxes)
        applyForm(true);
}

void MainWindow::showTextBoxes(bool on)
{
    // The same form again keeps the size and state the user gave the window.
    if (on == m_textBoxes && isVisible()) {
        layoutBoxes();
        keepOnScreen();
        return;
    }
    applyForm(on);
}

void MainWindow::applyForm(bool on)
{
    if (isMinimized() || isMaximized())
        showNormal();
    if (m_textBoxes && !on)
        m_tallSize = tallClientSize();
    m_textBoxes = on;
    const QSize base = defaultClientSize(on);
    m_client->setMinimumSize(base);
    m_client->setMaximumHeight(on ? QWIDGETSIZE_MAX : base.height());
    const QSize wanted = on ? m_tallSize : QSize(qMax(m_client->width(), base.width()), base.height());
    const int menuHeight = menuBar()->isVisible() || !isVisible() ? menuBar()->sizeHint().height() : 0;
    setMinimumSize(base.width(), base.height() + menuHeight);
    setMaximumHeight(on ? QWIDGETSIZE_MAX : base.height() + menuHeight);
    resize(wanted.width(), wanted.height() + menuHeight);
    m_client->resize(wanted);
    layoutBoxes();
    keepOnScreen();
}

void MainWindow::showPictures(const std::function<QPixmap(const QString &id)> &picture)
{
    m_tipPicture->setPixmap(picture(QStringLiteral("239")));
    for (QLabel *marker : m_markers)
        marker->setPixmap(picture(QStringLiteral("245")));
    indicator(Indicator::Clipboard)->setPixmap(picture(QStringLiteral("239")));
    indicator(Indicator::Targets)->setPixmap(picture(QStringLiteral("214")));
}

QSize MainWindow::clientSize() const
{
    return m_client->size();
}

void MainWindow::keepOnScreen()
{
    const QPoint pos = placeOnScreen(frameGeometry(), screenAreas());
    if (pos != this->pos())
        move(pos);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (onCloseRequest)
        onCloseRequest(event);
    else
        event->accept();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        layoutBoxes();
    if (event->type() == QEvent::KeyPress && onKeyPreview) {
        // Key preview: keys for this window reach its handler before the focused control.
        auto *widget = qobject_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        if (widget && widget->window() == this && (focus == widget || (widget == this && !focus))) {
            if (onKeyPreview(static_cast<QKeyEvent *>(event)))
                return true;
        }
    }
    if (!m_painted && watched == this && event->type() == QEvent::Paint) {
        m_painted = true;
        emit firstPaint();
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace Dravik::Gui
