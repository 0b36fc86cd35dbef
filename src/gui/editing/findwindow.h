#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace Dravik::Zelmar {
class Interaction;
}

namespace Dravik::Gui {

class Texts;
class UniText;

// The small modeless window that finds text, replaces one occurrence or
// replaces all occurrences in the box it was opened from. It is owned by the
// main window, placed over the other box so that it does not cover the one
// being searched, and only hidden when closed.
class FindWindow : public QWidget
{
    Q_OBJECT

public:
    enum Button { FindButton = 0, CloseButton = 1, ReplaceButton = 2, ReplaceAllButton = 3 };

    FindWindow(QWidget *mainWindow, Zelmar::Interaction &interaction, const Texts &texts);

    // Opens the window for the focused box (source or translated), over the
    // other one; in replace mode with the replacement row.
    void findShow(bool replace, UniText *focusedBox, UniText *otherBox);
    void findNext() { click(FindButton); }
    // The button handler (0 Find, 1 Replace / Close, 2 Replace, 3 Replace all).
    void click(int index);
    void refreshFindButtons();

    bool findShown() const { return m_findShown; }
    bool replaceMode() const { return m_replaceMode; }
    QString findText() const;
    UniText *targetBox() const { return m_target; }
    UniText *box(int index) const { return m_boxes[std::size_t(index)]; }
    QPushButton *button(int index) const { return m_buttons[std::size_t(index)]; }
    QString findTitle() const { return m_findTitle; }
    // A stop request: what the Close button does while a replace runs.
    bool replacing() const { return m_replacing; }

signals:
    // The characters [start, start + length) of a box are to be replaced by
    // text as one recorded change of its history.
    void replaceRequested(UniText *box, int start, int length, const QString &text);
    // A box's whole text is to be set as one recorded change of its history.
    void textReplaceRequested(UniText *box, const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int ask(const QString &prompt, int style);
    void activateMainWindow();
    void find();
    // The text position of the next occurrence of the find text at or after from, -1 when none.
    qsizetype findInTarget(int from) const;
    void replaceOne();
    void replaceAll();

    QWidget *m_mainWindow;
    Zelmar::Interaction &m_interaction;
    const Texts &m_texts;
    QPointer<UniText> m_target;
    std::array<UniText *, 2> m_boxes {};
    std::array<QLabel *, 2> m_labels {};
    std::array<QPushButton *, 4> m_buttons {};
    QString m_findText;
    QString m_replaceText;
    QString m_findTitle;
    bool m_replaceMode = false;
    bool m_findShown = false;
    bool m_replacing = false;
    bool m_refreshedBusy = false;
    int m_replaceCount = 0;
};

} // namespace Dravik::Gui
