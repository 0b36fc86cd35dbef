#pragma once

#include "editing/rowindex.h"
#include "settings/scrolldiff.h"

#include <QObject>

#include <array>

namespace Dravik::Gui {

class UniText;

// Keeps the source and the translated box on the same subtitle entry: the
// leading box's first time line at or below its top is scrolled to the top,
// and the line with the same start time is scrolled to the top of the other
// box. The caret of the translated box is kept out of the entries a
// translation added in front of and behind the text. Each box keeps an index
// of its lines, rebuilt on the first event after its text changed, so an event
// costs a look-up rather than a scan of the text.
class RowSync : public QObject
{
    Q_OBJECT

public:
    enum Box { Source = 1, Translated = 2 };

    RowSync(UniText *source, UniText *translated, QObject *parent = nullptr);

    // The option "Don't use row synchronization in textboxes".
    void setDisabledBy(const bool &off) { m_off = &off; }

    // Loads the lengths stored for a file (its path or its key) from the
    // [SRT_ScrollDiff] section and resynchronises with the translated box
    // leading. False for an empty path, a missing value or one that is not
    // three numbers; the lengths then stay as they were.
    bool findScrollDiffIni(const QString &settingsFile, const QString &pathOrKey);
    // Leader Source: the source box leads; anything else: the translated box.
    // rebuild starts over (both remembered tops back to 0).
    void syncRows(int leader, bool rebuild);

    const Settings::ScrollDiff &lengths() const { return m_lengths; }
    void setLengths(const Settings::ScrollDiff &lengths) { m_lengths = lengths; }
    // A text without a file has no notice or download entry to keep the caret out of.
    void clearAddedEntries()
    {
        m_lengths.headerLength = 0;
        m_lengths.trailerLength = 0;
    }
    QString scrollDiffKey() const { return m_key; }
    int syncTop(int box) const { return m_syncTop[box == Source ? 0 : 1]; }

    // The index of a box, rebuilt when its text changed since.
    const Editing::RowIndex &index(int box);

private:
    struct BoxIndex
    {
        Editing::RowIndex index;
        bool stale = true;
        int blockCount = 1; // the document's lines when the index was last brought up to date
    };

    // Brings the index of a box up to date with one change of its text.
    void followChange(int box, int position, int removed, int added);
    void keepCaretOutOfAddedEntries();

    UniText *m_source;
    UniText *m_translated;
    const bool *m_off = nullptr;
    std::array<BoxIndex, 2> m_indexes;
    std::array<int, 2> m_syncTop { 0, 0 };
    Settings::ScrollDiff m_lengths;
    QString m_key;
};

} // namespace Dravik::Gui
