/*
 * Builds the ClipboardFeature from the document side. Each host callback is a lambda that reaches
 * the settings, texts, run state, sounds, document controller or status display. The result
 * windows get their own Services bundle from the same services. The lambdas hold raw pointers and
 * references, so all of these objects must outlive the returned feature.
 */
#include "clipboard/clipboardwiring.h"

#include "document/documentcontroller.h"
#include "document/statusdisplay.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/sounds.h"
#include "services/texts.h"

namespace Dravik::Gui {

std::unique_ptr<ClipboardFeature> makeClipboardFeature(
    DocumentController &documents, StatusDisplay &status, const DocumentServices &services)
{
    SettingsStore *settings = &services.settings;
    const Texts *texts = &services.texts;
    RunState *run = &services.run;
    Sounds *sounds = &services.sounds;

    Session::ClipboardHost clip;
    clip.messageText = texts->byNumber();
    // The host passes a plain int, which is cast back to Settings::Option here.
    clip.option = [settings](int k) { return settings->option(Settings::Option(k)); };
    clip.settingsFile = [settings] { return settings->file(); };
    clip.saveSettings = [settings] { settings->save(); };
    // The bool argument of playSound is ignored.
    clip.playSound = [sounds](const QString &name, bool) { sounds->play(name); };
    clip.documentTranslationRunning = [run] { return run->busy(); };
    clip.setTranslationRunning = [&documents](bool running) { documents.setRunning(running); };
    clip.setStatus = [&status](const QString &line1, const QString &line2) {
        // Only a null second line becomes "|"; an empty but non-null line is passed on unchanged.
        status.setStatus(line1, 0, line2.isNull() ? QStringLiteral("|") : line2);
    };
    clip.sourceCode = [&documents] { return documents.sourceCode(); };
    clip.sourcePath = [&documents] { return documents.sourcePath(); };
    clip.defaultTarget = Settings::Keys::LngT.firstRun;

    const ResultWindow::Services windows { services.component, services.texts, services.settings,
        services.document, services.run, services.window };
    // The feature gets no Qt parent; the returned unique_ptr alone owns it.
    return std::make_unique<ClipboardFeature>(documents.session(), clip, windows);
}

} // namespace Dravik::Gui
