#include "app/program.h"

#include "app/commanddispatch.h"
#include "app/helpmenu.h"
#include "app/mainmenus.h"
#include "app/mainwindow.h"
#include "app/soundplayer.h"
#include "app/splash.h"
#include "clipboard/clipboardfeature.h"
#include "clipboard/tipform.h"
#include "controls/buttonbar.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "engine/translationoptions.h"
#include "engine/zelmartranslator.h"
#include "localisation/menuitem.h"
#include "settings/ini.h"
#include "settings/options.h"
#include "settings/settingsfile.h"
#include "system/commandline.h"
#include "system/files.h"
#include "system/syserror.h"
#include "system/textlist.h"
#include "text/codepages.h"
#include "text/coding.h"
#include "translation/documentcontroller.h"
#include "translation/folderjobcontroller.h"
#include "translation/languagepanel.h"
#include "translation/languageselection.h"
#include "translation/statusdisplay.h"
#include "ui/widgetinteraction.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace Dravik::Gui {

using Localisation::Menu;
using Localisation::MenuItemRef;

namespace {

constexpr int kWhite = 0xFFFFFF;

// The toolbar: picture id and the command it runs (menu and index); picture
// -1 is a separator.
struct ToolbarButton
{
    int picture;
    Menu menu;
    int index;
};
const ToolbarButton kToolbar[] = {
    { 201, Menu::F, 0 },
    { 204, Menu::F, 3 },
    { 205, Menu::F, 4 },
    { 247, Menu::F, 7 },
    { 251, Menu::F, 9 },
    { -1, Menu::F, -1 },
    { 253, Menu::E, 0 },
    { 270, Menu::E, 1 },
    { 254, Menu::E, 2 },
    { 255, Menu::E, 3 },
    { 256, Menu::E, 4 },
    { 258, Menu::E, 6 },
    { 260, Menu::E, 8 },
    { 263, Menu::Tag, 0 },
    { 265, Menu::Tag, 2 },
    { 266, Menu::Tag, 3 },
    { 267, Menu::Tag, 4 },
    { -1, Menu::F, -1 },
    { 239, Menu::ClipBoard, -1 },
    { 209, Menu::SChkLng, -1 },
    { 215, Menu::L, 1 },
    { 216, Menu::L, 2 },
    { 235, Menu::O, 7 },
    { -1, Menu::F, -1 },
    { 221, Menu::H, 0 },
};

// Commands that work in this version; every other item stays disabled until
// its feature arrives, so that no path runs a command that does nothing.
bool commandAvailable(const MenuItemRef &item)
{
    switch (item.menu) {
    case Menu::F:
        return true;
    case Menu::O:
        return item.index != Settings::StartWithSystem && item.index != Settings::OpenSrtFiles;
    case Menu::C:
    case Menu::CP:
    case Menu::S:
    case Menu::T:
    case Menu::SAutoLng:
    case Menu::SChkLng:
    case Menu::MultipleT:
    case Menu::MultipleDel:
        return true;
    case Menu::Tol:
        return item.index == 1 || item.index == 2;
    case Menu::E:
        return item.index >= 2 && item.index <= 5;
    case Menu::H:
        // The pages and the donation dialog.
        return item.index == 0 || item.index == 1 || item.index == 3 || item.index == 5 || item.index == 6;
    default:
        return false;
    }
}

QColor fromBgr(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

Program::Program(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{
    m_developerMode = m_setup.developerMode;
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &Program::onTimer);
}

MainWindow *Program::window() const
{
    return m_window.data();
}

Splash *Program::splash() const
{
    return m_splash.data();
}

Program::~Program()
{
    delete m_window.data();
    delete m_splash.data();
    delete m_tipForm.data();
}

Status Program::runStartupStep(const QString &name, const std::function<Status()> &step, bool &cancelled)
{
    const Status result = step();
    if (result)
        return result;
    // The system's plain message box: Retry goes on with the next step, Cancel ends the start.
    const QString prompt = QStringLiteral("Error # %1, in SubMain(): %2 (%3)\n%4")
                               .arg(int(result.errorCode()))
                               .arg(result.errorMessage(), name, System::sysErrorText(0));
    int answer = 2;
    if (m_setup.startupFailureBox) {
        answer = m_setup.startupFailureBox(prompt, m_appTitle);
    } else {
        QMessageBox box(QMessageBox::Critical, m_appTitle, prompt, QMessageBox::Retry | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        answer = box.exec() == QMessageBox::Retry ? 4 : 2;
    }
    if (answer != 4) {
        cancelled = true;
        m_shareText = QStringLiteral("-9");
        delete m_splash.data();
        delete m_window.data();
    }
    return result;
}

bool Program::subMain()
{
    bool cancelled = false;
    const auto step = [&](const QString &name, const std::function<Status()> &body) {
        if (!cancelled)
            runStartupStep(name, body, cancelled);
        return !cancelled;
    };

    m_appTitle = QStringLiteral("Dravik");
    m_appVersion = QStringLiteral(DRAVIK_VERSION);
    m_appFolder = QCoreApplication::applicationDirPath();
    if (!m_appFolder.endsWith(QLatin1Char('/')))
        m_appFolder += QLatin1Char('/');

    m_window = new MainWindow;
    m_window->onCloseRequest = [this](QCloseEvent *event) { closeRequest(event); };
    m_window->onKeyPreview = [this](QKeyEvent *event) { return keyPreview(event); };
    connect(m_window, &MainWindow::firstPaint, this, [this] {
        if (onFirstPaint)
            onFirstPaint();
    });
    connect(m_window->menus(), &MainMenus::triggered, this, &Program::onMenu);
    connect(m_window->txt(0), &UniText::change, this, &Program::onCommandBoxChange);
    connect(m_window->toolbar(), &ButtonBar::clicked, this, &Program::toolbarClicked);
    connect(m_window->toolbar(), &ButtonBar::mouseEnter, this, &Program::toolbarMouseEnter);
    connect(m_window->settingsPicture(), &UniLabel::clicked, this, [this] { onMenu({ Menu::Tol, 1 }); });
    for (int k = 1; k <= 2; ++k) {
        connect(m_window->txt(k), &QPlainTextEdit::textChanged, this, &Program::fixMnuEdit);
        connect(m_window->txt(k), &QPlainTextEdit::selectionChanged, this, &Program::fixMnuEdit);
    }
    for (int p = 0; p < MainWindow::kFlagCount; ++p) {
        connect(m_window->flag(p), &UniLabel::clicked, this, [this, p](int, int shift) {
            if (m_translationRunning || p >= m_languages.positionCount())
                return;
            if (shift == 2) {
                m_window->menus()->setChecked(Menu::SAutoLng, -1, false);
                onMenu({ Menu::S, p });
            } else if (shift != 1) {
                onMenu({ Menu::T, p });
            }
        });
    }

    if (!step(QStringLiteral("splash"), [this]() -> Status {
            m_splash = new Splash(m_appTitle, m_appVersion);
            m_splash->onClick = [this] {
                if (m_component)
                    m_component->ShowDonate(m_window);
            };
            m_splash->show();
            m_splash->repaint();
            QCoreApplication::processEvents();
            return Done {};
        }))
        return false;

    // Another running instance takes the file (or "ShowMe") and this one ends.
    const QString commandLineFile = System::cleanCommandLineFile(
        System::commandLineFile(QStringList { QCoreApplication::applicationFilePath() } + m_setup.arguments));
    if (m_setup.otherInstanceTookOver && m_setup.otherInstanceTookOver(commandLineFile)) {
        m_shareText = QStringLiteral("-9");
        delete m_splash.data();
        delete m_window.data();
        return false;
    }
    m_shareText = commandLineFile;

    if (!m_shareText.isEmpty()) {
        m_fileToOpen = m_shareText;
        m_shareText.clear();
        if (m_splash)
            m_splash->infoShow(
                QStringLiteral("Loading ") + QFileInfo(m_fileToOpen).fileName(), fromBgr(kWhite));
    }

    if (!step(QStringLiteral("frmTip"), [this]() -> Status {
            m_tipForm = new TipForm(m_appFolder, m_appTitle);
            m_component = m_tipForm->component();
            if (m_setup.interaction) {
                m_interaction = m_setup.interaction;
            } else {
                m_widgetInteraction = std::make_unique<Zelmar::WidgetInteraction>(m_component, m_appTitle);
                m_widgetInteraction->setDefaultOwner(m_window);
                m_interaction = m_widgetInteraction.get();
            }
            m_component->setInteraction(m_interaction);
            m_sounds = std::make_unique<SoundPlayer>([this](const QString &name) {
                return m_component->LoadResBytes(name, QStringLiteral("WAV"));
            });
            return Done {};
        }))
        return false;

    m_status = std::make_unique<StatusDisplay>(*this);
    m_document = std::make_unique<DocumentController>(*this, *m_status);
    m_languagePanel = std::make_unique<LanguagePanel>(*this, *m_status);
    m_folderJobs = std::make_unique<FolderJobController>(*this, *m_status, *m_document);
    m_languagePanel->onFilesDropped
        = [this](int p, const QStringList &files) { m_folderJobs->dropCommand(p, files); };
    connect(m_status.get(), &StatusDisplay::shutdownDue, m_window, &QWidget::close);
    createClipboardFeature();

    if (!step(QStringLiteral("ShowTranslationSettings"), [this]() -> Status {
            // At start the settings are only loaded and the settings picture shows the service.
            m_component->translationOptions().LoadTranslationOptions();
            m_window->settingsPicture()->setPixmap(picture(QStringLiteral("100")).pixmap(16, 16));
            m_window->settingsPicture()->setToolTip(m_component->translationOptions().ServiceName(true));
            return Done {};
        }))
        return false;

    m_featuresRestricted = m_setup.featuresRestricted.value_or(
        qEnvironmentVariable("DRAVIK_ALL_FEATURES") != QLatin1String("1"));

    if (!m_developerMode) {
        m_window->setWindowIcon(picture(QStringLiteral("208")));
        for (int k : { 0, 3, 4, 5 })
            m_window->txt(k)->hide();
        for (int k : { 9, 11, 12 })
            m_window->lbl(k)->hide();
        m_window->testButton()->hide();
    }

    if (!step(QStringLiteral("InitMain"), [this]() -> Status {
            initMain(true);
            return Done {};
        }))
        return false;

    // The global key is installed at start when its option is on; a failure unchecks it.
    if (option(Settings::GlobalClipboardKey) && !m_clipboard->installKeyHook())
        m_window->menus()->setChecked(Menu::O, Settings::GlobalClipboardKey, false);

    if (!m_fileToOpen.isEmpty())
        m_window->txt(0)->setText(m_fileToOpen);

    if (m_featuresRestricted)
        restrictFeatures();
    return true;
}

void Program::createClipboardFeature()
{
    Session::ClipboardHost host;
    host.messageText = [this](int n) { return messageText(n); };
    host.option = [this](int k) { return option(k); };
    host.settingsFile = [this] { return m_settingsFile; };
    host.saveSettings = [this] { saveSettings(); };
    host.playSound = [this](const QString &name, bool wait) { playSoundRes(name, wait); };
    host.documentTranslationRunning
        = [this] { return m_translationRunning || (m_document && m_document->busy()); };
    host.setTranslationRunning = [this](bool running) {
        m_translationRunning = running;
        fixMnu(running);
        if (running)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    host.setStatus = [this](const QString &line1, const QString &line2) {
        m_status->setStatus(line1, 0, line2.isNull() ? QStringLiteral("|") : line2);
    };
    host.sourceCode = [this] { return m_document ? m_document->sourceCode() : QString(); };
    host.sourcePath = [this] { return m_window->lbl(11)->text(); };
    host.defaultTarget = Settings::Keys::LngT.firstRun;

    ResultWindow::Context windows;
    windows.component = m_component;
    windows.messageText = host.messageText;
    windows.menuText = [this](int entry) {
        return entry < m_texts.menus().size() ? m_texts.menus().entry(entry).caption : QString();
    };
    windows.fontName = [this] { return m_fontName; };
    windows.fontSize = [this] { return m_fontSize; };
    windows.saveCodePage = [this] { return saveCodePage(); };
    windows.saveFolder = [this] { return m_saveFolder; };
    windows.rememberSaveFolder = [this](const QString &path) { System::rememberFolder(path, m_saveFolder); };
    windows.shutdownPending = [this] { return m_shutdownPending; };
    windows.closing = [this] { return closing(); };
    windows.mainWindow = m_window;

    m_clipboard = std::make_unique<ClipboardFeature>(m_document->session(), host, windows);
    onClipboardKey = [this] { m_clipboard->mainWindowF9(); };
}

QIcon Program::picture(const QString &id) const
{
    QPixmap pixmap;
    if (m_component)
        pixmap.loadFromData(m_component->LoadResPicture(id), "PNG");
    return QIcon(pixmap);
}

void Program::buildLanguageMenus()
{
    m_languages = Translation::LanguageTable::fromResourceTexts(
        [this](int id) { return m_component->LoadResText(id); });
    QStringList names;
    for (int p = 0; p < m_languages.positionCount(); ++p)
        names << m_languages.atPosition(p).displayName;
    m_window->menus()->setLanguageNames(names);
    for (int p = 0; p < MainWindow::kFlagCount; ++p) {
        UniLabel *box = m_window->flag(p);
        if (p >= m_languages.positionCount()) {
            box->hide();
            continue;
        }
        const auto &record = m_languages.atPosition(p);
        box->setPixmap(picture(QString::number(record.flagPictureId)).pixmap(16, 11));
        box->setToolTip(record.displayName);
    }
}

void Program::initMain(bool full)
{
    MainMenus *menus = m_window->menus();
    if (!full) {
        // Only the multiple-target part is read again.
        Result<Settings::ProfileFile> file = Settings::ProfileFile::load(m_settingsFile);
        if (!file)
            return;
        const QString before = file->text();
        const Settings::MultipleTargets targets = Settings::readMultipleTargets(
            file.value(), m_splitChar, Settings::ReadContext { m_languages.positionCount() });
        if (targets.multiple) {
            for (int p : targets.items)
                menus->setChecked(Menu::T, p, true);
            menus->setChecked(Menu::MultipleT, -1, true);
            menus->item(Menu::MultipleDel)->setVisible(true);
        }
        if (file->text() != before)
            file->save(m_settingsFile);
        return;
    }

    m_settingsFile = m_component->SettingsFolder() + QStringLiteral("Settings.ini");
    m_window->setProperty("Tag", m_appTitle);
    buildLanguageMenus();

    const Settings::SettingsStart start = Settings::startSettings(m_settingsFile, m_component->DocFolder(),
        m_appFolder, Settings::ReadContext { m_languages.positionCount() });
    m_firstRun = start.firstRun;
    applySettingsToInterface(start.state, true);

    QStringList families = QFontDatabase::families();
    System::quickSort(families, 0, int(families.size()) - 1);
    m_fontList = families;

    m_component->translationOptions().LoadTranslationOptions();

    bool showBoxes = true;
    if (menus->checked(Menu::O, Settings::ShowTextBoxes) && !m_developerMode)
        sizeMainWindow(&showBoxes);

    initLanguage();
    m_timer.start();

    if (m_started)
        return;
    m_started = true;
    refreshInterface();

    if (!m_developerMode)
        sizeMainWindow();

    // Position from the settings (twips), then the stored window state.
    m_window->move(start.state.left / 15, start.state.top / 15);
    if (!m_developerMode)
        sizeMainWindow();
    // Starting hidden needs the notification area; until it exists the window shows normally.
    m_startHidden = false;
    m_window->show();
    if (!m_developerMode)
        sizeMainWindow();
    if (start.state.windowState == 1)
        m_window->showMinimized();

    if (start.backupError.code != Error::None || start.writeError.code != Error::None) {
        const Error &error = start.backupError.code != Error::None ? start.backupError : start.writeError;
        m_interaction->UniMsgBox(error.message, 48);
    }

    showStartupMessage();
    // The quiet version check at start comes with the version check itself.
}

void Program::applySettingsToInterface(const Settings::SettingsState &state, bool full)
{
    MainMenus *menus = m_window->menus();
    m_splitChar = state.splitChar;
    menus->setChecked(Menu::SAutoLng, -1, state.autoDetect);
    if (state.multiple) {
        for (int p : state.multipleTargets)
            menus->setChecked(Menu::T, p, true);
        menus->setChecked(Menu::MultipleT, -1, true);
        menus->item(Menu::MultipleDel)->setVisible(true);
    }
    if (!full)
        return;
    m_saveFolder = state.saveFolder;
    m_openFolder = state.openFolder;
    for (int k = 0; k < Settings::OptionCount; ++k)
        menus->setChecked(Menu::O, k, state.options[k]);
    for (int k = 0; k < 4; ++k)
        menus->setChecked(Menu::TTS, 5 + k, state.speech[k]);
    if (m_firstRun) {
        // The first run switches on options 5, 7 and 13 through their commands, so their effects happen.
        for (int k : { Settings::CheckNewVersion, Settings::UnicodeMenus, Settings::ShowTextBoxes }) {
            menus->setChecked(Menu::O, k, false);
            optionCommand(k);
        }
    }
    if (!state.multiple)
        menus->checkOne(Menu::T, state.targetLanguage);
    menus->checkOne(Menu::S, state.sourceLanguage);
    menus->checkOne(Menu::P, state.interfaceLanguage);
    menus->checkOne(Menu::C, state.code.value_or(-1));
    menus->checkOne(Menu::CP, state.codePage.value_or(-1));
    m_tagColors = state.tagColors;
    m_fontName = state.fontName.isEmpty() ? QStringLiteral("Tahoma") : state.fontName;
    m_fontSize = std::clamp(state.fontSize, 6, 30);
    for (int k : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10 }) {
        if (UniLabel *label = m_window->lbl(k))
            label->clear();
    }
    for (int k = 1; k <= 2; ++k) {
        m_window->txt(k)->setFontName(m_fontName);
        m_window->txt(k)->setFontSize(m_fontSize);
    }
}

void Program::initLanguage()
{
    m_texts = Localisation::InterfaceTexts::build([this](int id) -> Result<QString> {
        const QString text = m_component->LoadResText(id);
        if (text.isEmpty())
            return makeError(Error::NotFound, QStringLiteral("resource text %1 is missing").arg(id));
        return text;
    });
    for (const QString &error : m_texts.errors())
        m_interaction->UniMsgBox(error, 16);
    if (m_featuresRestricted && !m_developerMode)
        return;
    // The chosen interface language's file, read so that its start-up message can be shown.
    const int position = m_window->menus()->firstChecked(Menu::P);
    if (position >= 0 && position < m_languages.positionCount()) {
        const QString file = m_component->LngFolder() + m_languages.atPosition(position).englishName
            + QStringLiteral(".lng");
        if (QFileInfo::exists(file) && m_window->txt(3)->loadFile(file))
            m_currentLanguageFile = file;
    }
}

void Program::showStartupMessage()
{
    UniText *language = m_window->txt(3);
    const QString message
        = Settings::iniReadText(language->text(), QStringLiteral("[Info]"), QStringLiteral("StartUpMsg"));
    if (message.isEmpty())
        return;
    const QStringList parts = message.split(QLatin1Char('|'));
    const QString shown = parts.size() == 3
        ? parts.at(0) + QStringLiteral("\r\n\r\n") + parts.at(1) + QStringLiteral("\r\n") + parts.at(2)
        : message;
    m_interaction->UniMsgBox(shown, 64);
    const QString dir = Settings::iniRead(m_settingsFile, QStringLiteral("Settings"), QStringLiteral("Dir"));
    if (!dir.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
    language->setText(Settings::iniWriteText(
        language->text(), QStringLiteral("[Info]"), QStringLiteral("StartUpMsg"), QString()));
    if (!m_currentLanguageFile.isEmpty())
        language->saveFile(m_currentLanguageFile, Text::Utf8NoBom);
}

void Program::refreshInterface()
{
    MainMenus *menus = m_window->menus();
    menus->applyTexts(m_texts.menus(), [this](const QString &id) { return picture(id); });
    m_window->lbl(5)->setText(messageText(63));
    m_window->lbl(6)->setText(messageText(64));
    m_window->img(10)->setPixmap(picture(QStringLiteral("239")).pixmap(16, 16));
    m_window->img(11)->setPixmap(picture(QStringLiteral("245")).pixmap(16, 16));
    m_window->img(12)->setPixmap(picture(QStringLiteral("245")).pixmap(16, 16));
    m_window->img(111)->setPixmap(picture(QStringLiteral("239")).pixmap(16, 16));
    m_window->img(113)->setPixmap(picture(QStringLiteral("214")).pixmap(16, 16));
    createToolbar();

    for (Menu menu : { Menu::F, Menu::E, Menu::Tag, Menu::L, Menu::TTS, Menu::O, Menu::Tol, Menu::H,
             Menu::Pop, Menu::C, Menu::CP, Menu::P, Menu::S, Menu::T }) {
        for (int i = 0; i < menus->count(menu); ++i) {
            if (!commandAvailable({ menu, i }))
                menus->setEnabled(menu, i, false);
        }
    }
    if (m_featuresRestricted)
        restrictFeatures();

    // The status display before any file is open.
    m_window->lbl(0)->setText(messageText(6));
    m_window->lbl(2)->setText(messageText(22));
    QPalette p = m_window->lbl(2)->palette();
    p.setColor(QPalette::WindowText, MainWindow::barColor());
    m_window->lbl(2)->setPalette(p);
    fixMnuLanguages();
    fixMnuEdit();
}

void Program::createToolbar()
{
    ButtonBar *bar = m_window->toolbar();
    bar->setLockUpdate(true);
    bar->clear();
    m_toolbarTips.clear();
    const Localisation::MenuTextTable &table = m_texts.menus();
    for (const ToolbarButton &button : kToolbar) {
        if (button.picture < 0) {
            bar->addSeparator();
            m_toolbarTips << QString();
            continue;
        }
        // The tip is the caption of the first menu text with the same picture, and its shortcut.
        QString tip;
        const QString id = QString::number(button.picture);
        for (const Localisation::MenuText &entry : table.entries()) {
            if (entry.pictureId != id)
                continue;
            tip = entry.caption;
            if (button.menu == Menu::L) {
                const int lngFile = table.findEntry({ Menu::LngFile, -1 });
                if (lngFile >= 0)
                    tip += QLatin1Char(' ') + table.entry(lngFile).caption.toLower();
            }
            tip += QStringLiteral("  (") + entry.shortcut + QLatin1Char(')');
            break;
        }
        bar->addButton(picture(id), tip);
        m_toolbarTips << tip;
    }
    bar->setLockUpdate(false);
}

void Program::toolbarMouseEnter(int index)
{
    if (index < 0 || index >= m_toolbarTips.size())
        return;
    QString tip = m_toolbarTips.at(index);
    if (index == kClipboardButton)
        tip = clipboardButtonTip(tip, m_interaction->GetClipboardText(), messageText(33));
    m_window->toolbar()->setTip(index, tip);
}

void Program::toolbarClicked(int index)
{
    if (index < 0 || index >= int(std::size(kToolbar)) || kToolbar[index].picture < 0)
        return;
    const ToolbarButton &button = kToolbar[index];
    if (m_translationRunning && index != 2)
        return;
    QAction *action = m_window->menus()->item(button.menu, button.index);
    if (action && action->isEnabled())
        onMenu({ button.menu, button.index });
    fixMnuEdit();
}

void Program::restrictFeatures()
{
    MainMenus *menus = m_window->menus();
    for (int i = 0; i < menus->count(Menu::Tol); ++i)
        menus->setEnabled(Menu::Tol, i, false);
    menus->setEnabled(Menu::Tol, 1, true);
    menus->setEnabled(Menu::Tol, 7, true);
    for (Menu menu : { Menu::TTS, Menu::L, Menu::P }) {
        for (int i = 0; i < menus->count(menu); ++i)
            menus->setEnabled(menu, i, false);
    }
    // The download page of the MP3 player is not offered here, so its item leads nowhere.
    menus->setEnabled(Menu::Tol, 7, false);
}

bool Program::option(int k) const
{
    return m_window && m_window->menus()->checked(Menu::O, k);
}

void Program::optionCommand(int k)
{
    MainMenus *menus = m_window->menus();
    QAction *item = menus->item(Menu::O, k);
    if (!item || !item->isEnabled())
        return;
    const bool old = item->isChecked();
    item->setChecked(!old);
    switch (k) {
    case Settings::ShowOnTop: {
        const bool visible = m_window->isVisible();
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, !old);
        if (visible)
            m_window->show();
        break;
    }
    case Settings::UnicodeMenus:
        if (m_started)
            refreshInterface();
        break;
    case Settings::ShowTextBoxes:
        sizeMainWindow();
        break;
    case Settings::GlobalClipboardKey:
        if (old)
            m_clipboard->removeKeyHook();
        else if (!m_clipboard->installKeyHook())
            item->setChecked(false);
        break;
    default:
        break;
    }
}

void Program::codingCommand(int k)
{
    m_window->menus()->checkOne(Menu::C, k);
}

void Program::codePageCommand(int k)
{
    MainMenus *menus = m_window->menus();
    const bool now = !menus->checked(Menu::CP, k);
    menus->checkOne(Menu::CP, -1);
    menus->setChecked(Menu::CP, k, now);
    const QList<int> &pages = Text::fileCodepageMenu();
    const int codePage = k >= 0 && k < pages.size() ? pages.at(k) : 0;
    for (int box = 0; box <= 5; ++box)
        m_window->txt(box)->setFileCodepage(codePage);
}

int Program::saveCodePage() const
{
    const int item = m_window->menus()->firstChecked(Menu::C);
    return Settings::saveCodePage(item >= 0 ? std::optional<int>(item) : std::nullopt);
}

void Program::playSoundRes(const QString &name, bool wait)
{
    if (option(Settings::SoundsOff) || !m_sounds)
        return;
    m_sounds->play(name, wait);
}

void Program::sizeMainWindow(bool *showBoxes)
{
    const bool tall = option(Settings::ShowTextBoxes);
    if (showBoxes)
        *showBoxes = tall;
    if (m_developerMode || !m_window)
        return;
    if (m_window->isMinimized() || m_window->isMaximized())
        m_window->showNormal();
    m_window->setClientSize(MainWindow::twips(MainWindow::kClientWidthTwips),
        MainWindow::twips(tall ? MainWindow::kTallClientTwips : MainWindow::kShortClientTwips));
    const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect frame = m_window->frameGeometry();
    QPoint pos = m_window->pos();
    if (pos.y() < area.top())
        pos.setY(area.top());
    if (pos.x() < area.left())
        pos.setX(area.left());
    if (pos.y() + frame.height() > area.bottom() + 1)
        pos.setY(area.bottom() + 1 - frame.height());
    if (pos.x() + frame.width() > area.right() + 1)
        pos.setX(area.right() + 1 - frame.width());
    m_window->move(pos);
}

void Program::showMainWindow()
{
    if (!m_started || !m_window)
        return;
    if (m_window->isHidden() || m_window->isMinimized() || m_window->isMaximized()) {
        createToolbar();
        fixMnuLanguages();
        fixMnuEdit();
        if (m_splash)
            m_splash->hide();
        m_window->showNormal();
        m_window->show();
        m_window->repaint();
    }
}

QString Program::shortenedPath(const QString &path) const
{
    return m_component ? m_component->CompactPath(path, 60) : path;
}

bool Program::openSourceFile(const QString &path)
{
    return m_document && m_document->loadSource(path);
}

bool Program::saveBox(int box, bool saveAs)
{
    return m_document && m_document->saveCommand(box, saveAs);
}

void Program::fixMnu(bool busy)
{
    if (!m_started || !m_window || (m_translationRunning && !busy))
        return;
    m_document->fixMnuBusy(busy);
    fixMnuLanguages();
    fixMnuEdit();
}

void Program::fixMnuEdit()
{
    if (!m_started || m_translationRunning || !m_window)
        return;
    MainMenus *menus = m_window->menus();
    ButtonBar *bar = m_window->toolbar();
    const UniText *source = m_window->txt(1);
    const UniText *target = m_window->txt(2);
    const bool sourceChanged = !m_window->lbl(11)->text().isEmpty() && source->text() != m_kept[1];
    const bool targetChanged = !m_window->lbl(12)->text().isEmpty() && target->text() != m_kept[2];
    menus->setEnabled(Menu::F, 6, !source->isEmpty());
    menus->setEnabled(Menu::F, 5, sourceChanged);
    m_window->img(11)->setVisible(sourceChanged);
    menus->setEnabled(Menu::F, 8, !target->isEmpty());
    menus->setEnabled(Menu::F, 7, targetChanged);
    m_window->img(12)->setVisible(targetChanged);
    const bool anything = !source->isEmpty() || !target->isEmpty() || !m_window->lbl(7)->text().isEmpty()
        || !m_window->lbl(8)->text().isEmpty();
    menus->setEnabled(Menu::F, 9, anything);
    menus->setEnabled(Menu::SChkLng, -1, !source->isEmpty());

    QWidget *focus = QApplication::focusWidget();
    const UniText *active = focus == target ? target : source;
    const bool selection = active->selLength() > 0;
    menus->setEnabled(Menu::E, 2, selection);
    menus->setEnabled(Menu::E, 3, selection);
    menus->setEnabled(Menu::E, 4, m_interaction && !m_interaction->GetClipboardText().isEmpty());
    menus->setEnabled(Menu::E, 5, !active->isEmpty());

    // Toolbar buttons follow their commands.
    for (int i = 0; i < int(std::size(kToolbar)); ++i) {
        const ToolbarButton &button = kToolbar[i];
        if (button.picture < 0)
            continue;
        const bool on = menus->enabled(button.menu, button.index) && !(i == 4 && !anything);
        bar->setButtonFlag(i, ButtonBar::Disabled, !on);
    }
    bar->setButtonFlag(22, ButtonBar::Checked, option(Settings::UnicodeMenus));
}

void Program::fixMnuLanguages()
{
    if (!m_window || m_languages.positionCount() == 0)
        return;
    MainMenus *menus = m_window->menus();
    Translation::LanguageSelection selection(m_languages.positionCount());
    selection.setMultiple(menus->checked(Menu::MultipleT));
    selection.setAutoDetect(menus->checked(Menu::SAutoLng));
    QList<int> targets;
    for (int p = 0; p < m_languages.positionCount(); ++p) {
        if (menus->checked(Menu::T, p))
            targets << p;
    }
    selection.setTargets(targets);
    selection.chooseSource(menus->firstChecked(Menu::S));
    selection.setInterfaceLanguage(menus->firstChecked(Menu::P));

    for (int p = 0; p < m_languages.positionCount(); ++p) {
        UniLabel *box = m_window->flag(p);
        const QPoint corner = box->geometry().topLeft() + (box->width() > 16 ? QPoint(1, 1) : QPoint());
        if (targets.contains(p)) {
            box->setStyleSheet(QStringLiteral("border: 1px solid #202020"));
            box->setGeometry(corner.x() - 1, corner.y() - 1, 18, 13);
        } else {
            box->setStyleSheet(QString());
            box->setGeometry(corner.x(), corner.y(), 16, 11);
        }
    }
    menus->setEnabled(Menu::Source, -1, !selection.autoDetect());
    const QString title
        = selection.windowTitle(m_appTitle, m_languages, messageText(4), QStringLiteral("Select language"));
    m_interaction->SetCaption(m_window, title);

    const auto flagOf = [this](int position) {
        if (position < 0 || position >= m_languages.positionCount())
            return QPixmap();
        return picture(QString::number(m_languages.atPosition(position).flagPictureId)).pixmap(16, 11);
    };
    m_window->img(110)->setPixmap(flagOf(selection.interfaceLanguage()));
    m_window->img(112)->setPixmap(
        selection.autoDetect() ? picture(QStringLiteral("210")).pixmap(16, 16) : flagOf(selection.source()));
    m_window->img(112)->setFixedSize(16, selection.autoDetect() ? 16 : 11);
    m_window->img(112)->move(
        m_window->img(112)->x(), MainWindow::twips(selection.autoDetect() ? 1155 : 1195));
    const bool single = targets.size() == 1;
    m_window->img(114)->setVisible(single);
    m_window->img(114)->setPixmap(single ? flagOf(targets.first()) : QPixmap());
    m_window->lbl(4)->setVisible(!single);
    m_window->lbl(4)->setText(QString::number(targets.size()));
    if (targets.isEmpty()) {
        for (int i = 0; i <= 3; ++i)
            menus->setEnabled(Menu::F, i, false);
    } else {
        menus->setEnabled(Menu::F, 0, true);
    }
    if (m_languagePanel)
        m_languagePanel->refresh(m_document && m_document->busy());
}

void Program::onMenu(const MenuItemRef &item)
{
    QAction *action = m_window->menus()->item(item);
    if (!action || !action->isEnabled())
        return;
    MainMenus *menus = m_window->menus();
    switch (item.menu) {
    case Menu::O:
        // A menu click has already flipped the check mark; the command flips it itself.
        if (sender() == menus)
            action->setChecked(!action->isChecked());
        optionCommand(item.index);
        break;
    case Menu::C:
        codingCommand(item.index);
        break;
    case Menu::CP:
        if (sender() == menus)
            action->setChecked(!action->isChecked());
        codePageCommand(item.index);
        break;
    case Menu::S:
        menus->checkOne(Menu::S, item.index);
        fixMnuLanguages();
        break;
    case Menu::T:
        if (menus->checked(Menu::MultipleT)) {
            if (sender() != menus)
                action->setChecked(!action->isChecked());
        } else {
            menus->checkOne(Menu::T, item.index);
            Settings::iniWrite(m_settingsFile, QStringLiteral("Settings"), QStringLiteral("LngT"),
                QString::number(item.index));
        }
        fixMnuLanguages();
        break;
    case Menu::SAutoLng:
        if (sender() != menus)
            action->setChecked(!action->isChecked());
        fixMnuLanguages();
        break;
    case Menu::MultipleT:
        if (sender() == menus)
            action->setChecked(!action->isChecked());
        m_languagePanel->multipleCommand();
        break;
    case Menu::MultipleDel:
        m_languagePanel->deselectCommand();
        break;
    case Menu::SChkLng:
        m_languagePanel->detectCommand();
        break;
    case Menu::ClipBoard:
        if (m_clipboard)
            m_clipboard->clipboardTranslate(true);
        break;
    case Menu::F:
        if (item.index == 0 && m_document) {
            m_document->openCommand();
        } else if (item.index == 1 || item.index == 2) {
            m_folderJobs->folderCommand(item.index == 1 ? QStringLiteral("srt") : QStringLiteral("txt"));
        } else if (item.index == 3) {
            m_document->startCommand();
        } else if (item.index == 4) {
            m_document->cancelCommand();
        } else if (item.index == 9) {
            m_document->clearDocument();
        } else if (item.index == 0) {
            const QString filter = QStringLiteral("Subtitles and texts") + QChar(0)
                + QStringLiteral("*.srt;*.txt") + QChar(0) + QStringLiteral("All files") + QChar(0)
                + QStringLiteral("*") + QChar(0);
            const QString path = m_interaction->ShowOpen(
                m_window, filter, action->text().section(QLatin1Char('\t'), 0, 0), m_openFolder, QString());
            if (!path.isEmpty())
                m_window->txt(0)->setText(path);
        } else if (item.index >= 5 && item.index <= 8) {
            saveBox(item.index <= 6 ? 1 : 2, item.index == 6 || item.index == 8);
        } else if (item.index == 10) {
            m_window->close();
        }
        break;
    case Menu::E: {
        UniText *active
            = QApplication::focusWidget() == m_window->txt(2) ? m_window->txt(2) : m_window->txt(1);
        if (item.index == 2)
            active->cut();
        else if (item.index == 3)
            active->copy();
        else if (item.index == 4)
            active->paste();
        else if (item.index == 5)
            active->selectAll();
        fixMnuEdit();
        break;
    }
    case Menu::H:
        if (item.index == 6) {
            m_component->ShowDonate(m_window);
            Settings::iniWrite(
                m_settingsFile, QStringLiteral("Settings"), m_appVersion, QStringLiteral("-1"));
        } else {
            openHelpPage(helpPageAddress(homePageAddress(m_settingsFile), item.index));
        }
        break;
    case Menu::Tol:
        if (item.index == 1) {
            m_component->ShowTranslationSettings(m_window);
            m_window->settingsPicture()->setToolTip(m_component->translationOptions().ServiceName(true));
        } else if (item.index == 2) {
            m_component->ShowStatistics(m_window);
        }
        break;
    default:
        break;
    }
}

void Program::onCommandBoxChange()
{
    UniText *box = m_window->txt(0);
    const QString command = box->text();
    if (command.isEmpty())
        return;
    box->blockSignals(true);
    box->setText(QString());
    box->blockSignals(false);
    if (command == QLatin1String("ShowMe")) {
        showMainWindow();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    openSourceFile(command);
}

bool Program::keyPreview(QKeyEvent *event)
{
    const std::optional<Shortcut> shortcut = findShortcut(event->key(), event->modifiers());
    if (!shortcut)
        return false;
    if (shortcut->clipboardKey) {
        if (onClipboardKey)
            onClipboardKey();
        return true;
    }
    onMenu(shortcut->command);
    return !shortcut->reachesControl;
}

void Program::onTimer()
{
    if (!m_window)
        return;
    if (m_window->isVisible() && m_splash && m_splash->isVisible())
        m_splash->hide();

    const bool clipboardText = !m_interaction->GetClipboardText().isEmpty();
    m_window->menus()->setEnabled(Menu::E, 4, clipboardText && m_window->txt(1)->isEnabled());
    if (m_clipboard)
        m_window->menus()->setEnabled(
            Menu::ClipBoard, -1, !m_translationRunning && m_clipboard->clipboardTranslate(false));
    if (m_window->isVisible())
        m_window->toolbar()->setButtonFlag(kClipboardButton, ButtonBar::Disabled,
            m_translationRunning || !m_window->menus()->enabled(Menu::ClipBoard));

    // A shutdown announced while the window was hidden: the window closes,
    // which runs the exit sequence and the shutdown.
    if (!m_window->isVisible() && m_shutdownPending
        && m_window->lbl(0)->text() == QStringLiteral("... ") + messageText(55)) {
        m_timer.stop();
        m_window->close();
        return;
    }

    // A new tip every 13 ticks.
    UniLabel *tip = m_window->lbl(10);
    if (m_tipTick < 0)
        m_foreignTip = true;
    if (m_tipTick == 0 && m_foreignTip) {
        m_foreignTip = false;
        QFont f(QStringLiteral("tahoma"));
        f.setPointSize(8);
        tip->setFont(f);
    }
    if (m_tipTick == 0 && !m_foreignTip) {
        tip->setText(m_texts.tip(m_nextTip));
        m_nextTip = (m_nextTip + 1) % Localisation::TipCount;
    }
    if (++m_tipTick > 12)
        m_tipTick = 0;

    const bool active = QApplication::activeWindow() == m_window;
    if (!active && !m_deactivated) {
        m_deactivated = true;
        UniText::resetMessageCount();
    } else if (active && m_deactivated) {
        m_deactivated = false;
        UniText::resetMessageCount();
    }
}

int Program::askSaveChanges()
{
    if (m_translationRunning || m_folderJobRunning)
        return 0;
    MainMenus *menus = m_window->menus();
    int answer = 0;
    int box = 1;
    while (box <= 2) {
        const int saveAsItem = box == 1 ? 6 : 8;
        const int saveItem = box == 1 ? 5 : 7;
        const bool changed = m_window->txt(box)->text() != m_kept[box];
        if (!changed || !menus->enabled(Menu::F, saveAsItem)) {
            ++box;
            continue;
        }
        QString question = messageText(75) + QLatin1Char(' ') + messageText(box == 1 ? 63 : 64).toUpper()
            + QLatin1Char('.');
        if (menus->enabled(Menu::F, saveItem))
            question += QStringLiteral("\r\n") + messageText(26) + QStringLiteral(": '")
                + m_window->lbl(10 + box)->text() + QStringLiteral("'.");
        question += QStringLiteral("\r\n\r\n") + messageText(76);
        showMainWindow();
        answer = m_interaction->UniMsgBox(question, 35);
        if (answer == 2)
            return 2;
        if (answer == 6) {
            // Saved or not, the same box is looked at again.
            onMenu({ Menu::F, menus->enabled(Menu::F, saveItem) ? saveItem : saveAsItem });
            continue;
        }
        ++box;
    }
    return answer;
}

void Program::closeRequest(QCloseEvent *event)
{
    if (closing()) {
        event->accept();
        return;
    }
    // Hiding in the notification area comes with the tray icon; until then closing ends the program.
    if (m_shutdownPending || askSaveChanges() != 2) {
        exitSequence();
        event->accept();
        return;
    }
    event->ignore();
}

Settings::SettingsState Program::currentSettings() const
{
    const MainMenus *menus = m_window->menus();
    Settings::SettingsState state;
    state.multiple = menus->checked(Menu::MultipleT);
    state.multipleTargets.clear();
    for (int p = 0; p < menus->count(Menu::T); ++p) {
        if (menus->checked(Menu::T, p))
            state.multipleTargets << p;
    }
    state.targetLanguage = menus->firstChecked(Menu::T);
    for (int k = 0; k < Settings::OptionCount; ++k)
        state.options[k] = menus->checked(Menu::O, k);
    for (int k = 0; k < 4; ++k)
        state.speech[k] = menus->checked(Menu::TTS, 5 + k);
    state.autoDetect = menus->checked(Menu::SAutoLng);
    state.top = m_window->y() * 15;
    state.left = m_window->x() * 15;
    state.openFolder = m_openFolder;
    state.saveFolder = m_saveFolder;
    state.interfaceLanguage = menus->firstChecked(Menu::P);
    state.sourceLanguage = menus->firstChecked(Menu::S);
    state.fontSize = m_fontSize;
    state.fontName = m_fontName;
    const int code = menus->firstChecked(Menu::C);
    state.code = code >= 0 ? std::optional<int>(code) : std::nullopt;
    const int codePage = menus->firstChecked(Menu::CP);
    state.codePage = codePage >= 0 ? std::optional<int>(codePage) : std::nullopt;
    state.tagColors = m_tagColors;
    state.splitChar = m_splitChar;
    state.startHidden = m_startHidden;
    state.windowState = m_window->isMinimized() ? 1 : m_window->isMaximized() ? 2 : 0;
    return state;
}

void Program::saveSettings()
{
    const Status saved = Settings::saveSettingsFile(m_settingsFile, currentSettings());
    Q_UNUSED(saved); // writing errors are not reported
}

void Program::exitSequence()
{
    m_window->toolbar()->setFocusTo(-3);
    m_window->hide();
    QCoreApplication::processEvents();

    m_shareText = QStringLiteral("-9");
    m_timer.stop();
    if (m_clipboard)
        m_clipboard->removeKeyHook();

    if (m_started)
        saveSettings();

    if (m_component)
        m_component->CloseDown();
    m_component = nullptr;

    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != m_window && widget->isVisible() && widget != m_splash && widget != m_tipForm)
            widget->close();
    }
    // Shutting the computer down after a job, the key observer and the tray icon come with their features.
    if (m_splash)
        m_splash->deleteLater();
    if (m_tipForm)
        m_tipForm->deleteLater();
    m_texts = Localisation::InterfaceTexts();
    m_languages = Translation::LanguageTable();
    m_fontList.clear();
    emit finished();
}

} // namespace Dravik::Gui
