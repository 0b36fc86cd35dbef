#include "app/mainwindow.h"

#include "app/mainmenus.h"
#include "controls/buttonbar.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QMenuBar>
#include <QPushButton>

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

} // namespace

QColor MainWindow::barColor()
{
    return QColor(0x3d, 0xa5, 0xe8);
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm"));
    // A fixed border with no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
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
    UniLabel *bar1 = addLabel(1, 0, 0, 0, 0, m_statusPanel);
    bar1->setGeometry(6, 5, 0, 3);
    UniLabel *line1 = addLabel(0, 0, 0, 0, 0, m_statusPanel);
    line1->setGeometry(6, 9, lineWidth, 17);
    UniLabel *line2 = addLabel(2, 0, 0, 0, 0, m_statusPanel);
    line2->setGeometry(6, 28, lineWidth, 17);
    UniLabel *bar2 = addLabel(3, 0, 0, 0, 0, m_statusPanel);
    bar2->setGeometry(6, 46, 0, 3);
    for (UniLabel *bar : { bar1, bar2 }) {
        bar->setAutoFillBackground(true);
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, barColor());
        bar->setPalette(p);
        bar->hide();
    }
    QFont statusFont(QStringLiteral("Tahoma"));
    statusFont.setPixelSize(12);
    for (UniLabel *line : { line1, line2 }) {
        line->setFont(statusFont);
        QPalette p = line->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        line->setPalette(p);
    }
    line1->setFont([&] {
        QFont f = statusFont;
        f.setBold(true);
        return f;
    }());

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
        m_img.insert(110 + i, image);
    }
    UniLabel *count = addLabel(4, 8400, 1680, 300, 240, m_client);
    count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    count->hide();
    m_settingsPicture = new UniLabel(m_client);
    m_settingsPicture->setObjectName(QStringLiteral("pic100"));
    m_settingsPicture->setGeometry(px(8400) - 2, px(1905), 20, 20);
    m_settingsPicture->setAlignment(Qt::AlignCenter);
    m_settingsPicture->setCursor(Qt::PointingHandCursor);

    // Tip line.
    auto *tipIcon = new QLabel(m_client);
    tipIcon->setObjectName(QStringLiteral("img10"));
    tipIcon->setGeometry(px(120), px(1920) + 3, 16, 16);
    m_img.insert(10, tipIcon);
    UniLabel *tip = addLabel(10, 420, 1920, 7800, 345, m_client);
    tip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont tipFont(QStringLiteral("Tahoma"));
    tipFont.setPointSize(8);
    tip->setFont(tipFont);

    // The two text boxes with caption, shortened path (right-aligned) and changed marker.
    for (int k = 1; k <= 2; ++k) {
        const int offset = (k - 1) * 2100;
        UniLabel *caption = addLabel(4 + k, 120, 2220 + offset, 2600, 240, m_client);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        UniLabel *path = addLabel(6 + k, 2760, 2220 + offset, 5700, 240, m_client);
        path->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *marker = new QLabel(m_client);
        marker->setObjectName(QStringLiteral("img%1").arg(10 + k));
        marker->setGeometry(px(8490), px(2280 + offset) - 2, 16, 16);
        marker->hide();
        m_img.insert(10 + k, marker);
    }

    for (int k = 0; k < 6; ++k) {
        auto *box = new UniText(m_client);
        box->setObjectName(QStringLiteral("txt%1").arg(k));
        m_txt[k] = box;
        if (k == 0) {
            QFont f(QStringLiteral("Tahoma"));
            f.setPointSizeF(8.25);
            f.setBold(true);
            box->setFont(f);
            box->setGeometry(0, 0, 100, 20);
            continue;
        }
        box->setMultiline(true);
        box->setScrollBars(UniText::VerticalBar);
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(9.75);
        box->setFont(f);
        if (k == 5)
            box->setCaptureEnter(true);
        if (k <= 2)
            place(box, 120, 2460 + (k - 1) * 2100, 8535, 1815);
        else
            box->setGeometry(0, 0, 100, 60);
    }

    // Invisible labels used as variables, the developer test button.
    addLabel(9, 0, 0, 0, 0, m_client);
    addLabel(11, 0, 0, 0, 0, m_client);
    addLabel(12, 0, 0, 0, 0, m_client);
    m_cmd = new QPushButton(QStringLiteral("Test"), m_client);
    m_cmd->setObjectName(QStringLiteral("cmd"));
    m_cmd->setGeometry(px(8400), px(60), 40, 22);

    m_menus = new MainMenus(menuBar(), this);

    qApp->installEventFilter(this);
    setClientSize(px(kClientWidthTwips), px(kTallClientTwips));
}

UniLabel *MainWindow::addLabel(int index, int left, int top, int width, int height, QWidget *parent)
{
    auto *label = new UniLabel(parent);
    label->setObjectName(QStringLiteral("lbl%1").arg(index));
    if (width > 0)
        place(label, left, top, width, height);
    m_lbl.insert(index, label);
    return label;
}

void MainWindow::setClientSize(int width, int height)
{
    m_client->setFixedSize(width, height);
    const int menuHeight = menuBar()->isVisible() || !isVisible() ? menuBar()->sizeHint().height() : 0;
    setFixedSize(width, height + menuHeight);
}

QSize MainWindow::clientSize() const
{
    return m_client->size();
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
