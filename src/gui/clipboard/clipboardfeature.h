#pragma once

#include "clipboard/resultwindow.h"
#include "clipboardtranslation.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace Dravik::Gui {

class GlobalKeyObserver;

// The clipboard translation as the program uses it: ClipboardTranslate for
// the menu, the tray, the timer and F9, the result windows it opens, and the
// global F9 key (installed and removed with its option).
class ClipboardFeature : public QObject
{
    Q_OBJECT

public:
    ClipboardFeature(Session::TranslationSession &session, Session::ClipboardHost host,
        const ResultWindow::Services &windows, QObject *parent = nullptr);
    ~ClipboardFeature() override;

    // Menu "Translate the clipboard text", the tray item and the timer's check
    // (interactive false). False while a clipboard translation runs or when
    // the clipboard holds no text.
    bool clipboardTranslate(bool interactive);
    // F9 in the main window: translates unless the global key is on (it sees
    // that F9 itself) or a clipboard translation runs.
    void mainWindowF9();

    // Starts watching F9 in every program. On failure the component shows
    // why (style 16) and false tells the caller to leave the option unchecked.
    bool installKeyHook();
    void removeKeyHook();
    bool keyHookInstalled() const;
    // What the global key does on an F9 release; public so that it can be
    // driven without an X server.
    void globalF9();

    bool clipRunning() const { return m_translation.running(); }
    Session::ClipboardTranslation &translation() { return m_translation; }
    // Every result window opened so far, closed (hidden) ones included.
    QList<ResultWindow *> resultWindows() const;

signals:
    void resultWindowOpened(ResultWindow *window);

private:
    void openResultWindow(const Session::ClipboardWindowRequest &request);

    Session::ClipboardHost m_host;
    ResultWindow::Services m_windowServices;
    Session::ClipboardTranslation m_translation;
    GlobalKeyObserver *m_observer = nullptr;
    QList<QPointer<ResultWindow>> m_windows;
};

} // namespace Dravik::Gui
