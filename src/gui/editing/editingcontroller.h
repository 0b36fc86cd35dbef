#pragma once

#include "editing/edithistory.h"
#include "editing/editingservices.h"
#include "editing/subtitletags.h"

#include <QObject>
#include <QPointer>

#include <array>

namespace Dravik::Gui {

class FindWindow;
class RowSync;

// The editing side of the main window: the Edit menu with the undo history
// of the two boxes, the clipboard commands and the find window, the "Format
// Text" submenu, and the row synchronisation with the mouse and key handlers
// of the two boxes. The window reaches it through the command functions and
// the enabled-state queries; it reaches the window only through its services.
class EditingController : public QObject
{
    Q_OBJECT

public:
    enum EditItem {
        Undo = 0,
        Redo,
        Cut,
        Copy,
        Paste,
        SelectAll,
        Find,
        FindNext,
        Replace,
        EditItemCount,
    };
    enum TagItem {
        TextColor = 0,
        PreviousColor,
        Italic,
        Bold,
        Underline,
        RemoveTags,
        TagItemCount,
    };

    explicit EditingController(const EditingServices &services, QObject *parent = nullptr);
    ~EditingController() override;

    // Edit menu item index (the command of its menu item, key and button).
    void editCommand(int index);
    bool editEnabled(int index);
    // "Format Text" item index.
    void tagCommand(int index);
    bool tagEnabled(int index);
    bool formatMenuEnabled() const;

    // 1 or 2: the box the Edit commands work on (the focused one of the two,
    // the source box otherwise).
    int activeBox() const;
    UniText *box(int index) const;

    // The undo history. record() appends a box's text; reset() starts both
    // boxes over with their current texts (a new document).
    void record(int box);
    void reset();
    bool undo(int box);
    bool redo(int box);
    bool canUndo(int box);
    bool canRedo(int box);
    const Editing::EditHistory &history(int box);
    // Changes of the boxes are not recorded now (a cancelled translation or
    // a stopping folder job rewrites them).
    bool recordingSuspended() const;

    // Row synchronisation.
    RowSync *rowSync() const { return m_rowSync; }
    bool findScrollDiffIni(const QString &pathOrKey);
    void syncRows(int leader, bool rebuild);

    // The find window, made when first needed.
    FindWindow *findWindow();
    // The colour dialog; the chosen colour as RRGGBB, "" on cancel.
    QString chooseTextColor();
    // The kind of text box k holds, for the tags it gets.
    Subtitle::Format boxFormat(int k) const;
    QString previousColorOpen() const { return m_previousOpen; }
    int lastTextColor() const { return m_lastTextColor; }

    // The handlers of the two boxes' events (also connected by the controller).
    void onMouseUp(int box);
    void onKeyUp(int box, int keyCode);
    void onMouseWheel(int box, int wheel, int shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One step back (undo) or forward (redo) in box k's history.
    bool walkHistory(int k, bool forward);
    int indexOf(const QObject *box) const;
    Editing::EntryView viewOf(int box) const;
    void fixMnuEdit();
    void onChange(int box);
    bool boxUnchangedSinceHistory(int box) const;
    void markInHistory(int box);
    void onContentsChange(int box, int position, int removed, int added);
    // Records a due change of the user now.
    void flushRecording(int box);
    void flushRecordings();
    void apply(int box, const Editing::HistoryStep &step);
    // Replaces [start, start + length) of a box without recording it.
    void replaceRange(UniText *box, int start, int length, const QString &text);
    void setBoxText(UniText *box, const QString &text);

    QWidget *m_window;
    Zelmar::Interaction &m_interaction;
    const Texts &m_texts;
    RunState &m_run;
    SettingsStore &m_settings;
    const Document &m_document;
    EditingWindow &m_around;
    std::array<QPointer<UniText>, 2> m_boxes;
    std::array<Editing::EditHistory, 2> m_histories;
    // Counts changes of each box's text, to know whether the box still shows
    // the history's current entry.
    std::array<quint64, 2> m_revision { 0, 0 };
    std::array<quint64, 2> m_historyRevision { ~quint64(0), ~quint64(0) };
    // What the user changed since a box last showed the history's current
    // entry: the span [from, entryEnd) of the entry's text became
    // [from, boxEnd) of the box's text. Invalid when it could not be followed
    // (the whole text is then compared).
    struct ChangedSpan
    {
        bool valid = false;
        int from = 0;
        int entryEnd = 0;
        int boxEnd = 0;
    };
    std::array<ChangedSpan, 2> m_changed;
    std::array<int, 2> m_blockCount { 1, 1 };
    // A recording is due: the changes of one user action (a line break over
    // a selection is two) become one entry.
    std::array<bool, 2> m_recordQueued { false, false };
    std::array<bool, 2> m_inInput { false, false };
    bool m_replay = false;
    // The box (1 or 2) being given the history's current entry by undo or redo, 0 otherwise.
    int m_enteringEntry = 0;
    RowSync *m_rowSync = nullptr;
    FindWindow *m_find = nullptr;
    QString m_previousOpen;
    QString m_previousClose;
    int m_lastTextColor = 0;
};

} // namespace Dravik::Gui
