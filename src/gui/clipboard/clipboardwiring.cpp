#include "clipboard/clipboardwiring.h"

#include "document/documentcontroller.h"
#include "document/statusdisplay.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/sounds.h"
#include "services/texts.h"
#include "system/files.h"

#include <QDir>
#include <QFileInfo>

namespace Dravik::Gui {

std::unique_ptr<ClipboardFeature> makeClipboardFeature(
    DocumentController &documents, StatusDisplay &status, const DocumentServices &services)
{
    SettingsStore *settings = &services.settings;
    const Texts *texts = &services.texts;
    RunState *run = &services.run;
    Sounds *sounds = &services.sounds;
    const Document *document = &services.document;

    Session::ClipboardHost clip;
    clip.messageText = texts->byNumber();
    clip.option = [settings](int k) { return settings->option(Settings::Option(k)); };
    clip.settingsFile = [settings] { return settings->file(); };
    clip.saveSettings = [settings] { settings->save(); };
    clip.playSound = [sounds](const QString &name, bool) { sounds->play(name); };
    clip.documentTranslationRunning = [run] { return run->busy(); };
    clip.setTranslationRunning = [&documents](bool running) { documents.setRunning(running); };
    clip.setStatus = [&status](const QString &line1, const QString &line2) {
        status.setStatus(line1, 0, line2.isNull() ? QStringLiteral("|") : line2);
    };
    clip.sourceCode = [&documents] { return documents.sourceCode(); };
    clip.sourcePath = [&documents] { return documents.sourcePath(); };
    clip.defaultTarget = Settings::Keys::LngT.firstRun;

    ResultWindow::Context windows;
    windows.component = &services.component;
    windows.messageText = texts->byNumber();
    windows.menuText = [texts](int entry) { return texts->menuText(entry); };
    windows.fontName = [settings] { return settings->state().fontName; };
    windows.fontSize = [settings] { return settings->state().fontSize; };
    windows.saveCodePage = [document] { return Settings::saveCodePage(document->coding); };
    windows.saveFolder = [settings] {
        const QString &folder = settings->state().saveFolder;
        return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
    };
    windows.rememberSaveFolder
        = [settings](const QString &path) { System::rememberFolder(path, settings->state().saveFolder); };
    windows.shutdownPending = [run] { return run->app().shutdownPending; };
    windows.closing = [run] { return run->app().closing; };
    windows.mainWindow = services.window;
    return std::make_unique<ClipboardFeature>(documents.session(), clip, windows);
}

} // namespace Dravik::Gui
