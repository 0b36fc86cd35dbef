#include "clipboard/resultwindow.h"

#include "controls/unitext.h"
#include "engine/zelmartranslator.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QWheelEvent>

namespace Dravik::Gui {

namespace {

QSize g_rememberedSize;

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

ResultWindow::ResultWindow(Context context, QWidget *parent)
    : QMainWindow(parent, Qt::Window)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmTxt"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_txt = new UniText(this);
    m_txt->setMultiline(true);
    m_txt->setScrollBars(UniText::VerticalBar);
    setCentralWidget(m_txt);
    m_txt->viewport()->installEventFilter(this);
    connect(m_txt, &QPlainTextEdit::textChanged, this, [this] { m_unsaved = true; });

    m_file = menuBar()->addMenu(QString());
    m_save = m_file->addAction(QString(), this, [this] { save(); });
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_exit = m_file->addAction(QString(), this, [this] { close(); });
    m_exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    if (g_rememberedSize.isValid())
        resize(g_rememberedSize);
    else
        resize(480, 320);
}

QSize ResultWindow::rememberedSize()
{
    return g_rememberedSize;
}

void ResultWindow::forgetSize()
{
    g_rememberedSize = QSize();
}

QString ResultWindow::msg(int n) const
{
    return m_context.messageText ? m_context.messageText(n) : QString();
}

QString ResultWindow::menuText(int entry, const char *fallback) const
{
    const QString text = m_context.menuText ? m_context.menuText(entry) : QString();
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

void ResultWindow::ShowText(
    const QString &caption, const QString &translatedText, const QString &defName, const QString &toCode)
{
    const QString fontName = m_context.fontName ? m_context.fontName() : QString();
    if (!fontName.isEmpty())
        m_txt->setFontName(fontName);
    if (m_context.fontSize && m_context.fontSize() > 0)
        m_txt->setFontSize(m_context.fontSize());

    m_file->setTitle(menuText(0, "File"));
    m_save->setText(menuText(8, "Save translated text"));
    m_exit->setText(menuText(11, "Exit"));

    m_txt->setRightToLeft(m_context.component && m_context.component->IsRightToLeft(toCode));
    m_txt->setText(translatedText);
    m_defName = defName;
    m_unsaved = true;
    m_tag.clear();

    // The component's caption call reaches the window through the Interaction;
    // the title is set here as well so that a window never goes without one.
    setWindowTitle(caption);
    if (m_context.component)
        m_context.component->SetCaption(this, caption);

    show();
    raise();
    activateWindow();
    m_txt->setFocus();

    if (m_txt->length() < translatedText.size() && m_context.component)
        m_context.component->UniMsgBox(msg(46) + QStringLiteral(" (") + QString::number(m_txt->length())
                + QLatin1Char('/') + QString::number(translatedText.size()) + QLatin1Char(' ') + msg(33)
                + QLatin1Char(')'),
            64);
}

bool ResultWindow::save()
{
    Zelmar::ZelmarTranslator *component = m_context.component;
    if (m_filePath.isEmpty()) {
        if (!component)
            return false;
        const QStringList filters { msg(102) + QStringLiteral(" (*.txt)"),
            msg(103) + QStringLiteral(" (*)") };
        const QString folder = m_context.saveFolder ? m_context.saveFolder() : QString();
        QString path = component->ShowSave(
            this, filters, menuText(8, "Save translated text"), folder, m_defName + QStringLiteral(".txt"));
        if (path.isEmpty())
            return false;
        // The dialog's default extension: a name typed without one gets ".txt".
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".txt");
        m_filePath = path;
    }
    const int coding = m_context.saveCodePage ? m_context.saveCodePage() : 0;
    if (!m_txt->saveFile(m_filePath, coding)) {
        if (component)
            component->UniMsgBox(msg(37) + QStringLiteral(", ") + msg(82) + QStringLiteral(" '") + m_filePath
                    + QStringLiteral("'."),
                16);
        return false;
    }
    if (m_context.rememberSaveFolder)
        m_context.rememberSaveFolder(m_filePath);
    m_unsaved = false;
    return true;
}

void ResultWindow::closeEvent(QCloseEvent *event)
{
    const bool shutdown = m_context.shutdownPending && m_context.shutdownPending();
    if (m_unsaved && !shutdown && m_context.component) {
        if (isMinimized())
            showNormal();
        m_txt->setFocus();
        if (m_context.component->UniMsgBox(msg(76) + kCrLf + kCrLf + windowTitle(), 36) == 6)
            save();
    }
    hide();
    m_tag = QStringLiteral("X");
    m_unsaved = false;
    if (m_context.closing && m_context.closing()) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_context.mainWindow && m_context.mainWindow->isVisible()) {
        m_context.mainWindow->activateWindow();
        m_context.mainWindow->raise();
    }
}

void ResultWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible() && !isMinimized())
        g_rememberedSize = size();
}

bool ResultWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txt->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
            // Alt turns the wheel sideways in Qt, so either axis gives the direction.
            const QPoint delta = wheel->angleDelta();
            const int steps = delta.y() != 0 ? delta.y() : delta.x();
            if (steps != 0) {
                const int size = qRound(m_txt->font().pointSizeF());
                m_txt->setFontSize(qBound(kMinFontSize, size + (steps > 0 ? 1 : -1), kMaxFontSize));
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace Dravik::Gui
