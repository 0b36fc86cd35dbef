#include "clipboard/clipboardwiring.h"

#include "document/documentcontroller.h"
#include "document/statusdisplay.h"
#include "system/files.h"

#include <QDir>
#include <QFileInfo>

namespace Dravik::Gui {

std::unique_ptr<ClipboardFeature> makeClipboardFeature(DocumentController &documents, StatusDisplay &status,
    const DocumentHost &host, std::function<QString(int entry)> menuText)
{
    Session::ClipboardHost clip;
    clip.messageText = host.messageText;
    clip.option = [host](int k) { return host.option(Settings::Option(k)); };
    clip.settingsFile = host.settingsFile;
    clip.saveSettings = host.saveSettings;
    clip.playSound = [host](const QString &name, bool) { host.playSound(name); };
    clip.documentTranslationRunning = [host] { return host.busy(); };
    clip.setTranslationRunning = [&documents](bool running) { documents.setRunning(running); };
    clip.setStatus = [&status](const QString &line1, const QString &line2) {
        status.setStatus(line1, 0, line2.isNull() ? QStringLiteral("|") : line2);
    };
    clip.sourceCode = [&documents] { return documents.sourceCode(); };
    clip.sourcePath = [&documents] { return documents.sourcePath(); };
    clip.defaultTarget = Settings::Keys::LngT.firstRun;

    ResultWindow::Context windows;
    windows.component = host.component;
    windows.messageText = host.messageText;
    windows.menuText = std::move(menuText);
    windows.fontName = [host] { return host.settings->fontName; };
    windows.fontSize = [host] { return host.settings->fontSize; };
    windows.saveCodePage = [host] { return host.saveCodePage(); };
    windows.saveFolder = [host] {
        const QString &folder = host.settings->saveFolder;
        return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
    };
    windows.rememberSaveFolder
        = [host](const QString &path) { System::rememberFolder(path, host.settings->saveFolder); };
    windows.shutdownPending = [host] { return host.app->shutdownPending; };
    windows.closing = [host] { return host.app->closing; };
    windows.mainWindow = host.window;
    return std::make_unique<ClipboardFeature>(documents.session(), clip, windows);
}

} // namespace Dravik::Gui
