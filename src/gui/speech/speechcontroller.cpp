/*
 * Drives the speech menu: command() checks an item against the menu state, then reads, records,
 * pauses, stops or flips a check mark, and finish() ends any busy time and redraws the menu. A
 * reading takes the source or translated box, as the ReadOriginal mark says, chooses the voice and
 * language, and calls the component's Speak. Words arrive through the SpeechProgress signal;
 * onProgress selects each word in the box, draws the status line with its progress bar, and
 * switches the menu between speaking and paused. Which items are enabled comes from
 * speechMenuState, fed with facts from the boxes and the speech engine; the check marks live in
 * the shared settings.
 */
#include "speech/speechcontroller.h"

#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/sounds.h"

namespace Dravik::Gui {

using Speaking::SpeechMenuMode;
using Speaking::SpeechItem::AutoMp3;
using Speaking::SpeechItem::OnlineMode;
using Speaking::SpeechItem::ReadOriginal;
using Speaking::SpeechItem::SaveWhileRead;

SpeechController::SpeechController(
    Zelmar::ZelmarTranslator &component, const SpeechServices &services, QObject *parent)
    : QObject(parent)
    , m_component(component)
    , m_source(services.source)
    , m_translated(services.translated)
    , m_run(services.run)
    , m_document(services.document)
    , m_settings(services.settings)
    , m_sounds(services.sounds)
    , m_around(services.around)
{
    connect(&m_component, &Zelmar::ZelmarTranslator::SpeechProgress, this, &SpeechController::onProgress);
}

bool SpeechController::restricted() const
{
    return m_run.app().featuresRestricted;
}

UniText *SpeechController::box(int k) const
{
    return k == 1 ? m_source : m_translated;
}

int SpeechController::boxToRead() const
{
    return checked(ReadOriginal) ? 1 : 2;
}

bool SpeechController::enabled(int index) const
{
    // Restricted features disable every item, as do indexes out of range and the separator.
    if (restricted() || index < 0 || index >= Speaking::SpeechItem::Count
        || index == Speaking::SpeechItem::Separator)
        return false;
    // Another job's busy time blocks Read and Record, but the controller's own reading does not,
    // so its items stay usable while it speaks.
    const bool othersBusy = !m_reading && m_run.busy();
    if (othersBusy && (index == Speaking::SpeechItem::Read || index == Speaking::SpeechItem::Record))
        return false;
    return currentState().enabled[std::size_t(index)];
}

bool &SpeechController::checkMark(int index)
{
    // Check items map onto the settings' speech flags by their offset from SaveWhileRead, so the
    // index must lie between SaveWhileRead and AutoMp3.
    const std::size_t k = std::size_t(index - SaveWhileRead);
    return m_settings.state().speech[k];
}

bool SpeechController::checked(int index) const
{
    if (index < SaveWhileRead || index > AutoMp3)
        return false;
    // The cast only reuses the index mapping; the flag is read, never written here.
    return const_cast<SpeechController *>(this)->checkMark(index);
}

void SpeechController::setChecked(int index, bool on)
{
    if (index < SaveWhileRead || index > AutoMp3)
        return;
    checkMark(index) = on;
    // The engine's auto-MP3 setting follows the mark at once; the other marks are read when the
    // next reading starts.
    if (index == AutoMp3)
        m_component.speech().SetAutoMp3(on);
    m_around.refreshCommands();
}

void SpeechController::refused(int index)
{
    // Restricted mode, negative indexes and the separator refuse silently; any other refused item
    // beeps.
    if (restricted() || index < 0 || index == Speaking::SpeechItem::Separator)
        return;
    m_sounds.beep();
}

void SpeechController::command(int index)
{
    if (restricted())
        return;
    // A negative index skips the check and reaches the default case, so it only runs finish().
    if (index >= 0 && index != Speaking::SpeechItem::Separator && !enabled(index)) {
        refused(index);
        return;
    }
    Zelmar::Speech &speech = m_component.speech();
    switch (index) {
    case Speaking::SpeechItem::Read:
        // read() fails only when there is no box to read, and then finish() is skipped.
        if (!read())
            return;
        break;
    case Speaking::SpeechItem::Record:
        // The flag marks the reading as a recording for Speak and for the menu state; it is
        // cleared again here in case read() returned before clearing it.
        m_recording = true;
        read();
        m_recording = false;
        break;
    case Speaking::SpeechItem::Pause:
        if (speech.IsPaused())
            speech.ResumeSpeech();
        else
            speech.PauseSpeech();
        break;
    case Speaking::SpeechItem::Stop:
        speech.StopSpeech();
        break;
    case SaveWhileRead:
    case ReadOriginal:
    case OnlineMode:
    case AutoMp3:
        // This toggle bypasses setChecked, so the auto-MP3 mark reaches the engine only through
        // finish().
        checkMark(index) = !checkMark(index);
        break;
    default:
        break;
    }
    // Every handled command ends here, which closes a reading's busy time and puts the menu back
    // into query mode.
    finish();
}

bool SpeechController::read()
{
    Zelmar::Speech &speech = m_component.speech();
    // A paused reading resumes instead of starting over.
    if (speech.IsPaused()) {
        speech.ResumeSpeech();
        return true;
    }
    UniText *target = box(boxToRead());
    if (!target)
        return false;
    m_around.setStatus(QString(), -1);
    // The boxes are enabled again after setBusy has signalled the busy state, and the target takes
    // the focus for the word selection.
    m_run.setBusy(true);
    for (int k : { 1, 2 }) {
        if (UniText *b = box(k))
            b->setEnabled(true);
    }
    target->setFocus();
    m_readBox = boxToRead();
    m_reading = true;
    // The box's file path becomes the recording source; a box without a file also clears the row
    // offsets.
    const QString fileName = m_document.path(m_readBox);
    if (fileName.isEmpty())
        m_around.clearRowOffsets();

    const QString text = target->text();
    // Online mode reads with a voice for the text's language, which needs the language found
    // below; otherwise the default voice reads.
    m_engine = checked(OnlineMode) ? Zelmar::Speech::LanguageVoice : Zelmar::Speech::DefaultVoice;
    if (m_engine == Zelmar::Speech::LanguageVoice) {
        // The box's tag names the language of the text it was given; an edited text is detected anew.
        m_language = target->property("Tag").toString();
        if (text != m_lastSpokenText)
            m_language.clear();
        if (m_language.isEmpty()) {
            m_language = m_component.DetectLanguage(text);
            target->setProperty("Tag", m_language);
        }
        m_lastSpokenText = text;
    }
    // The menu turns to speaking mode before Speak; onProgress acts on words only while m_reading
    // is set, which lasts for the Speak call.
    refreshMenu(SpeechMenuMode::Speaking);

    speech.SetRecordingSource(fileName);
    speech.SetAutoMp3(checked(AutoMp3));
    const Status spoken = speech.Speak(text, m_language, m_engine, true, Zelmar::Speech::WordEvents, 19,
        checked(SaveWhileRead), m_recording);
    m_recording = false;
    m_reading = false;
    // A failed reading ends like a finished one, so the window does not stay busy.
    if (!spoken)
        m_component.UniMsgBox(spoken.errorMessage(), Zelmar::MsgBox::Stop);
    // Any attempt counts as done, so command() goes on to finish().
    return true;
}

void SpeechController::finish()
{
    Zelmar::Speech &speech = m_component.speech();
    speech.SetAutoMp3(checked(AutoMp3));
    if (m_run.busy()) {
        const QString kept = m_around.statusText();
        m_run.setBusy(false);
        m_around.setStatus(kept, -1);
        m_around.setStatusLine2(m_component.FormatDuration(speech.SpeechElapsed(), true, true));
    }
    refreshMenu(SpeechMenuMode::Query);
}

Speaking::SpeechMenuState SpeechController::currentState() const
{
    Zelmar::Speech &speech = m_component.speech();
    Speaking::SpeechMenuFacts facts;
    UniText *target = box(boxToRead());
    facts.boxEmpty = !target || target->isEmpty();
    facts.engine = m_engine;
    // Only the default voice depends on the SAPI engine being ready; any other voice counts as
    // ready.
    facts.sapiReady = m_engine != Zelmar::Speech::DefaultVoice || speech.IsSapiReady();
    facts.isPaused = speech.IsPaused();
    facts.isIdle = speech.IsIdle();
    facts.isRecording = speech.IsRecording();
    facts.recordingCommand = m_recording;
    return Speaking::speechMenuState(m_mode, facts);
}

void SpeechController::refreshMenu(SpeechMenuMode mode)
{
    m_mode = mode;
    const Speaking::SpeechMenuState state = currentState();
    m_shownState = state;
    // An unavailable state stops any speech; otherwise the wait pointer follows the state's busy
    // flag.
    if (state.unavailable)
        m_component.speech().StopSpeech();
    else
        m_run.setBusyPointer(state.busy);
    m_around.refreshCommands();
}

void SpeechController::refreshMenuIfChanged(SpeechMenuMode mode)
{
    m_mode = mode;
    // The redraw is skipped when the state matches the last one shown; before the first redraw
    // nothing is stored, so the first call always redraws.
    if (m_shownState && currentState() == *m_shownState)
        return;
    refreshMenu(mode);
}

void SpeechController::onProgress(
    int position, int length, int, int percent, const QString &text, bool paused)
{
    // The status width is measured on the first progress call and kept as the full width of the
    // bar.
    if (m_progressFullWidth == 0)
        m_progressFullWidth = m_around.statusWidth();
    // A zero length has no word to select.
    if (length != 0 && m_reading) {
        if (UniText *target = box(m_readBox)) {
            target->setSel(position, position + length);
            target->scrollToCaret();
            m_around.syncRows(m_readBox);
        }
    }
    // Every word: the whole menu is redrawn only when the speech items changed.
    if (m_reading)
        refreshMenuIfChanged(SpeechMenuMode::Query);
    // At 100% the status shows the text without a bar, and the pause check is skipped.
    if (percent >= 100) {
        m_around.setStatus(text, -1);
        return;
    }
    m_around.setStatus(text, Speaking::progressBarWidth(m_progressFullWidth, percent));
    if (!m_reading)
        return;
    // m_pausedShown makes the menu switch only when the pause state changes, not on every progress
    // call.
    if (paused && !m_pausedShown) {
        refreshMenu(SpeechMenuMode::Paused);
        m_pausedShown = true;
    } else if (!paused && m_pausedShown) {
        refreshMenu(SpeechMenuMode::Speaking);
        m_pausedShown = false;
    }
}

} // namespace Dravik::Gui
