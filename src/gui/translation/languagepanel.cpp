#include "translation/languagepanel.h"

#include "app/mainmenus.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "settings/ini.h"
#include "settings/options.h"
#include "translation/languageselection.h"
#include "translation/statusdisplay.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace Dravik::Gui {

using Localisation::Menu;

namespace {

// Keeps only URLs that are local files, as paths. Null data, or data with no URLs, gives an empty
// list.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

LanguagePanel::LanguagePanel(Program &program, StatusDisplay &status, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_status(status)
{
    for (int p = 0; p < MainWindow::kFlagCount; ++p) {
        UniLabel *flag = m_program.window()->flag(p);
        flag->setAcceptDrops(true);
        // The "position" property is how eventFilter tells a flag from any other watched object.
        flag->setProperty("position", p);
        flag->installEventFilter(this);
    }
    // Filtering the window itself lets drags outside the flags be refused.
    m_program.window()->installEventFilter(this);
}

// Reads LngT from the Settings section and returns -1 when it is missing, not a number or outside
// the table. For example, "3" with 10 positions gives 3, and "12" gives -1.
int LanguagePanel::storedTarget() const
{
    bool ok = false;
    const int stored
        = Settings::iniRead(m_program.settingsFile(), QStringLiteral("Settings"), QStringLiteral("LngT"))
              .toInt(&ok);
    return ok && stored >= 0 && stored < m_program.languages().positionCount() ? stored : -1;
}

void LanguagePanel::multipleCommand()
{
    MainMenus *menus = m_program.window()->menus();
    // Switching on writes Multiple=-1 and rebuilds the main state with initMain(false). Switching
    // off checks only the stored target, saves the settings and hides the deselect item. The menus
    // are fixed in both cases.
    const bool on = !menus->checked(Menu::MultipleT);
    menus->setChecked(Menu::MultipleT, -1, on);
    if (on) {
        Settings::iniWrite(m_program.settingsFile(), QStringLiteral("Settings"), QStringLiteral("Multiple"),
            QStringLiteral("-1"));
        m_program.initMain(false);
    } else {
        menus->checkOne(Menu::T, storedTarget());
        m_program.saveSettings();
        menus->item(Menu::MultipleDel)->setVisible(false);
    }
    m_program.fixMnu(false);
}

// Same as switching multiple off, but the MultipleT check stays as it is and nothing is saved.
void LanguagePanel::deselectCommand()
{
    MainMenus *menus = m_program.window()->menus();
    menus->checkOne(Menu::T, storedTarget());
    menus->item(Menu::MultipleDel)->setVisible(false);
    m_program.fixMnu(false);
}

void LanguagePanel::detectCommand()
{
    Zelmar::ZelmarTranslator *component = m_program.component();
    UniText *source = m_program.window()->txt(1);
    // An empty source box ends the command before the status or the cursor changes.
    if (source->isEmpty())
        return;
    m_status.setStatus(QStringLiteral("... ") + m_program.messageText(105), 0, QStringLiteral("|"));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QStringList lines;
    // Every line of the source box is collected, and detectionSample picks the sample using the
    // translator's IsTextLine as its test. Messages are shown unless FewerMessages is on.
    for (int i = 0; i < source->lines(); ++i)
        lines << source->getLine(i);
    const QString sample = Translation::detectionSample(
        lines, [component](const QString &line) { return component->IsTextLine(line); });
    component->DetectLanguage(sample, !m_program.option(Settings::FewerMessages), false);
    QApplication::restoreOverrideCursor();
}

void LanguagePanel::refresh(bool busy)
{
    MainWindow *window = m_program.window();
    MainMenus *menus = window->menus();
    const Translation::LanguageTable &languages = m_program.languages();
    QList<int> targets;
    // Targets are the checked positions of the T menu. The deselect item is visible only when more
    // than one is checked.
    for (int p = 0; p < languages.positionCount(); ++p) {
        if (menus->checked(Menu::T, p))
            targets << p;
    }
    if (QAction *deselect = menus->item(Menu::MultipleDel))
        deselect->setVisible(targets.size() > 1);

    // The tips of the indicators beside the flags.
    const auto caption = [menus](Menu menu) {
        QAction *action = menus->item(menu);
        return action ? action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) : QString();
    };
    const int interfaceLanguage = menus->firstChecked(Menu::P);
    // The interface tip is set only for a checked position that is inside the table.
    if (interfaceLanguage >= 0 && interfaceLanguage < languages.positionCount()) {
        const QString tip = languages.atPosition(interfaceLanguage).displayName + QStringLiteral(" - ")
            + caption(Menu::ClipBoard);
        window->img(110)->setToolTip(tip);
        window->img(111)->setToolTip(tip);
    }
    const int source = menus->firstChecked(Menu::S);
    const bool autoDetect = menus->checked(Menu::SAutoLng);
    // Auto-detect, or no valid source, shows message 4; otherwise the source name is followed by
    // the check-language caption.
    QString sourceText = autoDetect || source < 0 || source >= languages.positionCount()
        ? m_program.messageText(4)
        : languages.atPosition(source).displayName;
    if (!autoDetect && source >= 0)
        sourceText += QStringLiteral(" - ") + caption(Menu::SChkLng);
    window->img(112)->setToolTip(sourceText);
    // The bracket holds the count for several targets, the name for one, or nothing; for example,
    // three targets give "Caption (3)".
    const QString count = targets.size() > 1 ? QString::number(targets.size())
        : targets.isEmpty()                  ? QString()
                                             : languages.atPosition(targets.first()).displayName;
    const QString targetTip = caption(Menu::MultipleDel) + QStringLiteral(" (") + count + QLatin1Char(')');
    window->img(113)->setToolTip(targetTip);
    window->img(114)->setToolTip(targetTip);

    // The File items that need a target, and that wait while a job runs.
    const bool idle = !busy && !m_program.translationRunning();
    const bool haveTarget = !targets.isEmpty();
    for (int i = 0; i <= 2; ++i)
        menus->setEnabled(Menu::F, i, idle && haveTarget);
    const bool hasSource = !window->txt(1)->isEmpty() || !window->lbl(11)->text().isEmpty();
    menus->setEnabled(Menu::F, 3, idle && haveTarget && hasSource);
    menus->setEnabled(Menu::SChkLng, -1, idle && !window->txt(1)->isEmpty());
}

void LanguagePanel::restoreTargetIndicator()
{
    m_program.fixMnuLanguages();
}

bool LanguagePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_program.window()) {
        // Files dragged over the window outside the flags have nowhere to go.
        if (event->type() == QEvent::DragEnter && m_program.window()->isVisible()) {
            m_status.setLine2(QString());
            restoreTargetIndicator();
        }
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // Objects without the property go to the default filter.
    const QVariant position = watched->property("position");
    if (!position.isValid())
        return QObject::eventFilter(watched, event);
    const int p = position.toInt();
    MainWindow *window = m_program.window();
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        const QStringList files = droppedFiles(drag->mimeData());
        // A drag carries no local file, or the flag has no language, so the hint is cleared and
        // the drag refused.
        if (files.isEmpty() || p >= m_program.languages().positionCount()) {
            m_status.setLine2(QString());
            drag->ignore();
            return true;
        }
        const int n = int(files.size());
        m_status.setLine2(m_program.messageText(106) + QLatin1Char(' ') + QString::number(n)
            + QLatin1Char(' ') + m_program.messageText(n == 1 ? 26 : 27) + QLatin1Char(' ')
            + m_program.messageText(41) + QLatin1Char(' ') + m_program.languages().atPosition(p).displayName);
        if (const QPixmap flag = window->flag(p)->pixmap(); !flag.isNull())
            window->img(114)->setPixmap(flag);
        window->img(114)->setVisible(true);
        window->lbl(4)->setVisible(false);
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        restoreTargetIndicator();
        // Returning false lets the flag still receive DragLeave.
        return false;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList files = droppedFiles(drop->mimeData());
        // The drop is accepted before the busy check, so a drop during a job ends as a drop and
        // its files are discarded with the busy sound.
        drop->acceptProposedAction();
        if (m_program.translationRunning()) {
            m_program.playSoundRes(QStringLiteral("BUSY"));
            return true;
        }
        // Nothing happens when no handler is set.
        if (!files.isEmpty() && onFilesDropped)
            onFilesDropped(p, files);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace Dravik::Gui
