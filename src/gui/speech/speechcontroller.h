#pragma once

#include "speech/speechmenustate.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class RunState;
class SettingsStore;
class Sounds;
class UniText;
struct Document;

// What the speech menu asks of the main window around it.
class SpeechWindow
{
public:
    virtual ~SpeechWindow() = default;
    // Status line 1: its text, the width of its label, and setting it with a
    // progress bar of barWidth (below 0: no bar); line 2 on its own.
    virtual QString statusText() const = 0;
    virtual int statusWidth() const = 0;
    virtual void setStatus(const QString &text, int barWidth) = 0;
    virtual void setStatusLine2(const QString &text) = 0;
    // Brings the other box to the row of this one (row synchronisation).
    virtual void syncRows(int box) = 0;
    // A box without a file has no subtitle header or trailer to skip when rows are matched.
    virtual void clearRowOffsets() = 0;
    // The enabled or checked state of speech items changed: the menu shows it.
    virtual void refreshCommands() = 0;
};

// The window's parts and services the speech menu works with.
struct SpeechServices
{
    // Text box 1 (source) and 2 (translated); a box's "Tag" property holds the language of its text.
    UniText *source;
    UniText *translated;
    // The restricted feature set, the busy state and the wait pointer.
    RunState &run;
    // The file names shown above the boxes.
    const Document &document;
    // The check marks of items 5..8.
    SettingsStore &settings;
    // The system beep of a disabled item's key.
    Sounds &sounds;
    SpeechWindow &around;
};

// The speech menu: reading the source or translated box aloud with the spoken
// word selected, pausing, resuming, stopping and recording through the
// component's speech object, and the enabled state of its items. The state is
// kept here as values; the window's menu shows enabled() and checked().
class SpeechController : public QObject
{
    Q_OBJECT

public:
    SpeechController(
        Zelmar::ZelmarTranslator &component, const SpeechServices &services, QObject *parent = nullptr);

    // The menu command with an item index (Speaking::SpeechItem). A disabled
    // item only beeps. Read and Record return when the reading has ended.
    void command(int index);
    // A disabled item was chosen (its key): only the system beep, and not
    // even that with the restricted feature set.
    void refused(int index);
    // Brings the enabled states up to date.
    void refreshMenu(Speaking::SpeechMenuMode mode = Speaking::SpeechMenuMode::Query);

    bool enabled(int index) const;
    bool checked(int index) const;
    // The check items 5..8 as stored in the settings.
    void setChecked(int index, bool on);

    // A reading started from the menu is under way.
    bool reading() const { return m_reading; }
    bool recording() const { return m_recording; }
    // The box read by Read: 1 with "Read original text" checked, else 2.
    int boxToRead() const;
    // A translation filled a box with this text: its tag is trusted for it.
    void setLastSpokenText(const QString &text) { m_lastSpokenText = text; }
    QString lastSpokenText() const { return m_lastSpokenText; }
    QString speechLanguage() const { return m_language; }

private:
    void onProgress(int position, int length, int wordIndex, int percent, const QString &text, bool paused);
    // As refreshMenu, but the menu is told only when the state it shows changed.
    void refreshMenuIfChanged(Speaking::SpeechMenuMode mode);
    bool read();
    void finish();
    UniText *box(int k) const;
    bool restricted() const;

    Zelmar::ZelmarTranslator &m_component;
    UniText *m_source;
    UniText *m_translated;
    RunState &m_run;
    const Document &m_document;
    SettingsStore &m_settings;
    Sounds &m_sounds;
    SpeechWindow &m_around;
    Speaking::SpeechMenuState currentState() const;
    bool &checkMark(int index);

    Speaking::SpeechMenuMode m_mode = Speaking::SpeechMenuMode::Query;
    std::optional<Speaking::SpeechMenuState> m_shownState;
    QString m_language;
    QString m_lastSpokenText;
    int m_engine = 0;
    int m_readBox = 2;
    int m_progressFullWidth = 0;
    bool m_reading = false;
    bool m_recording = false;
    bool m_pausedShown = false;
};

} // namespace Dravik::Gui
