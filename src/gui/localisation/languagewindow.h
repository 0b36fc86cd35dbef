#pragma once

#include "localisation/captioncatalog.h"
#include "translation/translatetext.h"

#include <QLocale>
#include <QString>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class Desktop;
class ProgramShell;
class RunState;
class SettingsStore;

// The values the interface-language side starts from.
struct LanguageSetup
{
    QString title; // the program's title
    QString version;
    QString languageFolder; // ends in "/"
    QString programFolder; // ends in "/"; may hold User.bmp
    QLocale locale = QLocale::system();
    QString mailAddress; // where language files are sent
};

// What the interface-language side asks of the program around it.
class LanguageWindow
{
public:
    virtual ~LanguageWindow() = default;
    // The component's message box, with nothing of the window over it:
    // MsgBox styles in, MsgBox answers out.
    virtual int ask(const QString &prompt, int style) = 0;
    // The component's Translate, as TranslateText calls it.
    virtual QString translate(Translation::TranslateCall &call) = 0;
    // The desktop's message catalogs for a language code.
    virtual Localisation::CaptionCatalog captionCatalog(const QString &code) const = 0;
    // Reads a text aloud in a language; it may do nothing when no voice is there.
    virtual void speak(const QString &text, const QString &code) = 0;
    // Why the current engine cannot translate English into the language at a
    // position, naming the engine that would; "" when it can.
    virtual QString unreachableReason(int position) const = 0;
    // Status line 1.
    virtual void setStatus(const QString &line1) = 0;
    // A failure shown as a failed document translation shows it (red, line 1).
    virtual void showError(const QString &error) = 0;
    // Everything but the menus after a language change: the box labels, the
    // toolbar tips, the menus' enabled states, the splash hand-over.
    virtual void refreshWindow() = 0;
    // The program's mail composer: a mail to target with the body and the
    // attachment's path (the subject names the program and the language).
    virtual void contact(const QString &target, const QString &body, const QString &attachment) = 0;
    // After a first start's machine translation: the engine's settings dialog.
    virtual void showTranslationSettings() = 0;
};

// The services the interface-language side works with.
struct LanguageServices
{
    // The message boxes, the component's own texts, the speech texts and the
    // resource texts.
    Zelmar::ZelmarTranslator &component;
    // The busy state while a language file is machine-translated.
    RunState &run;
    // "Use unicode menus", the chosen target and the home page.
    SettingsStore &settings;
    // Opens a language file in the desktop's editor, and web pages.
    Desktop &desktop;
    // Shows and sizes the main window.
    ProgramShell &shell;
    LanguageWindow &window;
};

} // namespace Dravik::Gui
