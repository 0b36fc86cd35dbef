#pragma once

#include "speech/speechmenustate.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class UniText;

// What the speech menu needs of the main window. Every member may stay empty:
// it then does nothing or reads as false / "" / 0.
struct SpeechHost
{
    // The restricted feature set is on: speech commands do nothing.
    std::function<bool()> featuresRestricted;
    std::function<void()> beep;
    // Text box 1 (source) or 2 (translated); its "Tag" property holds the language of its text.
    std::function<UniText *(int box)> textBox;
    // The file name shown above a box ("" when the text has none).
    std::function<QString(int box)> fileName;
    // TranslationRunning, set and cleared with the menus' busy state (FixMnuBusy, FixMnu).
    std::function<bool()> translationRunning;
    std::function<void(bool running)> setTranslationRunning;
    // A box without a file has no subtitle header or trailer to skip when rows are matched.
    std::function<void()> clearRowOffsets;
    // Brings the other box to the row of this one (row synchronisation).
    std::function<void(int box)> syncRows;
    // Status line 1: its text, the width of its label, and setting it with a
    // progress bar of barWidth (below 0: no bar); line 2 on its own.
    std::function<QString()> statusText;
    std::function<int()> statusWidth;
    std::function<void(const QString &text, int barWidth)> setStatus;
    std::function<void(const QString &text)> setStatusLine2;
    std::function<void(bool busy)> setBusyPointer;
    // The enabled or checked state of speech items changed: the menu shows it.
    std::function<void()> menuChanged;
    // The check marks of items 5..8 where the settings keep them; the
    // controller keeps its own when null.
    std::array<bool, 4> *checkMarks = nullptr;
};

// The speech menu: reading the source or translated box aloud with the spoken
// word selected, pausing, resuming, stopping and recording through the
// component's speech object, and the enabled state of its items. The state is
// kept here as values; the window's menu shows enabled() and checked().
class SpeechController : public QObject
{
    Q_OBJECT

public:
    SpeechController(Zelmar::ZelmarTranslator &component, SpeechHost host, QObject *parent = nullptr);

    // The menu command with an item index (Speaking::SpeechItem). A disabled
    // item only beeps. Read and Record return when the reading has ended.
    void command(int index);
    // A disabled item was chosen (its key): only the system beep, and not
    // even that with the restricted feature set.
    void refused(int index);
    // Brings the enabled states up to date (RefreshSpeechMenu).
    void refreshMenu(Speaking::SpeechMenuMode mode = Speaking::SpeechMenuMode::Query);

    bool enabled(int index) const;
    bool checked(int index) const;
    // The check items 5..8 as stored in the settings.
    void setChecked(int index, bool on);

    // A reading started from the menu is under way (SpeechReading).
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
    SpeechHost m_host;
    Speaking::SpeechMenuState currentState() const;
    bool &checkMark(int index);

    Speaking::SpeechMenuMode m_mode = Speaking::SpeechMenuMode::Query;
    std::optional<Speaking::SpeechMenuState> m_shownState;
    std::array<bool, 4> m_checked {};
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
