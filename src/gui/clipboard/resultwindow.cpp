/*
 * Shows one translation in a main window around a UniText, with a File menu whose labels are
 * filled in by ShowText from the localised texts. ShowText fills, shows and focuses the window and
 * marks the text unsaved. save asks for a path only once and then writes to that same path.
 * closeEvent offers to save, then hides the window unless the program is closing. The last size a
 * user gave a visible window is kept in a file-level static and used by each window created later.
 */
#include "clipboard/resultwindow.h"

#include "controls/unitext.h"
#include "engine/interaction.h"
#include "engine/zelmartranslator.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "system/files.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QWheelEvent>

namespace Dravik::Gui {

namespace {

// Shared by all result windows during the run; it stays invalid until a visible window is resized.
QSize g_rememberedSize;

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

ResultWindow::ResultWindow(const Services &services, QWidget *parent)
    : QMainWindow(parent, Qt::Window)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmTxt"));
    // Closing must only hide the window, so the object stays alive for the list that
    // ClipboardFeature keeps.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_txt = new UniText(this);
    m_txt->setMultiline(true);
    m_txt->setScrollBars(UniText::VerticalBar);
    setCentralWidget(m_txt);
    m_txt->viewport()->installEventFilter(this);
    // Any change marks the text unsaved, including the setText call in ShowText.
    connect(m_txt, &QPlainTextEdit::textChanged, this, [this] { m_unsaved = true; });

    // The menu and action texts stay empty here; ShowText sets them.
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

QString ResultWindow::menuText(Localisation::CommandId command, const char *fallback) const
{
    const QString text = m_services.texts.menuText(command);
    // An empty localised text falls back to the given English label.
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

void ResultWindow::ShowText(
    const QString &caption, const QString &translatedText, const QString &defName, const QString &toCode)
{
    // Font settings apply only when set; an empty name or a size of 0 leaves the box's current
    // font.
    const Settings::SettingsState &settings = m_services.settings.state();
    if (!settings.fontName.isEmpty())
        m_txt->setFontName(settings.fontName);
    if (settings.fontSize > 0)
        m_txt->setFontSize(settings.fontSize);

    m_file->setTitle(menuText(Localisation::CommandId::FileMenu, "File"));
    m_save->setText(menuText(Localisation::CommandId::FileSaveTranslation, "Save translated text"));
    m_exit->setText(menuText(Localisation::CommandId::FileExit, "Exit"));

    m_txt->setRightToLeft(m_services.component.IsRightToLeft(toCode));
    m_txt->setText(translatedText);
    m_defName = defName;
    // Set explicitly so that a fresh result always counts as unsaved. The tag is cleared so a
    // reused window no longer reads as closed.
    m_unsaved = true;
    m_tag.clear();

    // The component's caption call reaches the window through the Interaction;
    // the title is set here as well so that a window never goes without one.
    setWindowTitle(caption);
    m_services.component.SetCaption(this, caption);

    show();
    raise();
    activateWindow();
    m_txt->setFocus();

    // The box can hold less than it was given; if it kept 1000 of 1200 characters, the message
    // ends in "(1000/1200 ", then the Characters text and ")".
    if (m_txt->length() < translatedText.size())
        m_services.component.UniMsgBox(m_services.texts.message(Message::TextTooLong) + QStringLiteral(" (")
                + QString::number(m_txt->length()) + QLatin1Char('/') + QString::number(translatedText.size())
                + QLatin1Char(' ') + m_services.texts.message(Message::Characters) + QLatin1Char(')'),
            Zelmar::MsgBox::Information);
}

bool ResultWindow::save()
{
    Zelmar::ZelmarTranslator &component = m_services.component;
    const Texts &texts = m_services.texts;
    Settings::SettingsState &settings = m_services.settings.state();
    // The dialog runs only for the first save; later saves overwrite the same path.
    if (m_filePath.isEmpty()) {
        const QStringList filters { texts.message(Message::TextFiles) + QStringLiteral(" (*.txt)"),
            texts.message(Message::AllFiles) + QStringLiteral(" (*)") };
        // The stored save folder is used while it still is a directory; otherwise the home folder.
        const QString folder = !settings.saveFolder.isEmpty() && QFileInfo(settings.saveFolder).isDir()
            ? settings.saveFolder
            : QDir::homePath();
        QString path = component.ShowSave(this, filters,
            menuText(Localisation::CommandId::FileSaveTranslation, "Save translated text"), folder,
            m_defName + QStringLiteral(".txt"));
        // An empty path means the dialog was cancelled.
        if (path.isEmpty())
            return false;
        // The dialog's default extension: a name typed without one gets ".txt".
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".txt");
        m_filePath = path;
    }
    // The file coding comes from the save coding chosen in the document.
    if (!m_txt->saveFile(m_filePath, Settings::saveCodePage(m_services.document.coding))) {
        component.UniMsgBox(texts.saveFailed(m_filePath) + u'.', Zelmar::MsgBox::Stop);
        return false;
    }
    System::rememberFolder(m_filePath, settings.saveFolder);
    m_unsaved = false;
    return true;
}

void ResultWindow::closeEvent(QCloseEvent *event)
{
    const AppState &app = m_services.run.app();
    // No prompt while a shutdown is pending, so unsaved text is then discarded.
    if (m_unsaved && !app.shutdownPending) {
        // A minimized window is restored so that the question comes with its text in view.
        if (isMinimized())
            showNormal();
        m_txt->setFocus();
        // Answering No, or a failed or cancelled save, still continues to hiding; the question
        // never keeps the window open.
        if (m_services.component.UniMsgBox(
                m_services.texts.message(Message::SaveChanges) + kCrLf + kCrLf + windowTitle(),
                Zelmar::MsgBox::YesNo | Zelmar::MsgBox::Question)
            == Zelmar::MsgBox::IdYes)
            save();
    }
    hide();
    // The tag marks the window as closed, and clearing m_unsaved keeps a later close from asking
    // again.
    m_tag = QStringLiteral("X");
    m_unsaved = false;
    // The event is accepted only while the program closes; otherwise it is ignored, and since
    // WA_DeleteOnClose is off, the window just stays hidden.
    if (app.closing) {
        event->accept();
        return;
    }
    event->ignore();
    // Focus goes back to the main window only when it exists and is shown.
    if (m_services.mainWindow && m_services.mainWindow->isVisible()) {
        m_services.mainWindow->activateWindow();
        m_services.mainWindow->raise();
    }
}

void ResultWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Sizes set while hidden or minimized are not remembered.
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
            // Each event moves one point, whatever the size of the delta: at 10 pt one step up
            // gives 11, and at 20 pt the size stays 20.
            const int steps = delta.y() != 0 ? delta.y() : delta.x();
            if (steps != 0) {
                const int size = qRound(m_txt->font().pointSizeF());
                m_txt->setFontSize(qBound(kMinFontSize, size + (steps > 0 ? 1 : -1), kMaxFontSize));
            }
            // The event is consumed even with a zero delta, so a wheel turned with a modifier
            // never scrolls the text.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace Dravik::Gui
