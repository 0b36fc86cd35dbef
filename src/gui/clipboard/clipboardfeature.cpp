/*
 * Wraps one ClipboardTranslation, built from the session and the host, together with the result
 * windows it opens and an optional global F9 observer. The host's showResultWindow is replaced, so
 * each translation result reaches openResultWindow, which creates a ResultWindow parented to the
 * main window, keeps it through a QPointer and emits resultWindowOpened. F9 from the main window
 * and F9 from the global observer both check clipRunning first, so a second clipboard translation
 * never starts while one runs. The destructor removes the key hook, then deletes the windows still
 * alive.
 */
#include "clipboard/clipboardfeature.h"

#include "clipboard/globalkeyobserver.h"
#include "engine/zelmartranslator.h"
#include "settings/options.h"

namespace Dravik::Gui {

namespace {

// Takes the host by value and returns it with showResultWindow set to the given callback; every
// other callback stays as the caller set it.
Session::ClipboardHost withWindows(
    Session::ClipboardHost host, std::function<void(const Session::ClipboardWindowRequest &)> open)
{
    host.showResultWindow = std::move(open);
    return host;
}

} // namespace

// m_host is declared before m_translation, so it copies the host before host is moved below; it
// therefore lacks the window callback but can still answer option queries for mainWindowF9.
ClipboardFeature::ClipboardFeature(Session::TranslationSession &session, Session::ClipboardHost host,
    const ResultWindow::Services &windows, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_windowServices(windows)
    , m_translation(session,
          withWindows(std::move(host),
              [this](const Session::ClipboardWindowRequest &request) { openResultWindow(request); }))
{
}

ClipboardFeature::~ClipboardFeature()
{
    removeKeyHook();
    // A QPointer whose window was already destroyed yields null, and deleting null does nothing.
    for (const QPointer<ResultWindow> &window : std::as_const(m_windows))
        delete window.data();
}

bool ClipboardFeature::clipboardTranslate(bool interactive)
{
    return m_translation.clipboardTranslate(interactive);
}

void ClipboardFeature::mainWindowF9()
{
    // When the global key is active, the observer also sees this F9 and starts the translation, so
    // handling it here as well would start a second one.
    const bool globalKey
        = keyHookInstalled() || (m_host.option && m_host.option(Settings::GlobalClipboardKey));
    if (globalKey || clipRunning())
        return;
    clipboardTranslate(true);
}

bool ClipboardFeature::installKeyHook()
{
    if (keyHookInstalled())
        return true;
    auto *observer = new GlobalKeyObserver(this);
    const Status installed = observer->install();
    // The failed observer is deleted at once, so keyHookInstalled stays false and a later call can
    // try again.
    if (!installed) {
        delete observer;
        m_windowServices.component.UniMsgBox(
            QStringLiteral("Failed to install low-level keyboard hook - ") + installed.errorMessage(), 16);
        return false;
    }
    // Releases during a running translation are dropped inside the observer, before any signal is
    // emitted.
    observer->suspended = [this] { return clipRunning(); };
    connect(observer, &GlobalKeyObserver::f9Released, this, &ClipboardFeature::globalF9);
    m_observer = observer;
    return true;
}

void ClipboardFeature::removeKeyHook()
{
    delete m_observer;
    m_observer = nullptr;
}

bool ClipboardFeature::keyHookInstalled() const
{
    return m_observer && m_observer->installed();
}

void ClipboardFeature::globalF9()
{
    if (clipRunning())
        return;
    // clipboardTranslate returns false both while a translation runs and when there is no text;
    // the running case was ruled out just above, so the message names only the empty clipboard.
    if (!m_translation.clipboardTranslate(true))
        m_windowServices.component.UniMsgBox(QStringLiteral("There is no text on the clipboard."), 4160);
}

QList<ResultWindow *> ClipboardFeature::resultWindows() const
{
    QList<ResultWindow *> windows;
    for (const QPointer<ResultWindow> &window : m_windows) {
        if (window)
            windows << window.data();
    }
    return windows;
}

void ClipboardFeature::openResultWindow(const Session::ClipboardWindowRequest &request)
{
    auto *window = new ResultWindow(m_windowServices, m_windowServices.mainWindow);
    // Windows are never taken out of this list, because closing only hides them; resultWindows
    // therefore returns all of them.
    m_windows << window;
    window->ShowText(request.caption, request.text, request.defName, request.toCode);
    emit resultWindowOpened(window);
}

} // namespace Dravik::Gui
