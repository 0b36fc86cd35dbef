/*
 * Runs the find and replace tool window: one row with the find text and one with the replacement,
 * two labels and four buttons, all built once in the constructor at fixed pixel places. findShow
 * sets the captions, size, place, starting text and focus for find or replace mode, and every
 * button, Enter key and findNext goes through click(), which reads both boxes and then finds,
 * replaces one, replaces all, closes or switches to replace mode. Replacements are not written
 * into the box here but emitted as replaceRequested or textReplaceRequested, and the selection is
 * set over the new text right after the emit. m_replacing is both the busy flag of a running
 * replace and the stop request that Close clears, and refreshFindButtons turns it into the enabled
 * state of the controls.
 */
#include "editing/findwindow.h"

#include "controls/unitext.h"
#include "editing/findreplace.h"
#include "engine/interaction.h"
#include "services/texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

namespace Dravik::Gui {

namespace {

// Layout in pixels (15 twips a pixel).
constexpr int kClientWidth = 393; // 5895 twips
// Both rows shown; kFindHeight cuts the window off below the find row, so the replacement row is
// hidden in find mode.
constexpr int kReplaceHeight = 69; // 1035 twips
constexpr int kFindHeight = 38; // 565 twips, the find row only

} // namespace

// A tool window of the main window; only the captions change later, in findShow.
FindWindow::FindWindow(QWidget *mainWindow, Zelmar::Interaction &interaction, const Texts &texts)
    : QWidget(mainWindow, Qt::Tool)
    , m_mainWindow(mainWindow)
    , m_interaction(interaction)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("frmFind"));
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSizeF(8.25);
    // Row 0 is the find text, row 1 the replacement: labels at y 12 and 44, boxes at y 10 and 41.
    for (int row = 0; row < 2; ++row) {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(8, 12 + row * 32, 84, 20);
        m_labels[std::size_t(row)] = label;
        auto *box = new UniText(this);
        box->setMultiline(false);
        box->setCaptureEnter(true);
        box->setFont(small);
        box->setGeometry(92, 10 + row * 31, 137, 20);
        // The filter selects a box's whole text when it gets focus (see eventFilter).
        box->installEventFilter(this);
        m_boxes[std::size_t(row)] = box;
        // Enter in either box searches, as the Find button does.
        connect(box, &UniText::keyPress, this, [this](int &ascii) {
            if (ascii != 13)
                return;
            // The key code comes by reference and is cleared once Enter has been handled here.
            ascii = 0;
            click(FindButton);
        });
    }
    // The index is the Button value: 0 Find at (236, 8), 1 Close at (312, 8), 2 Replace at (236,
    // 40), 3 Replace all at (312, 40). No auto default, so Enter is left to the boxes' handler
    // above.
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(this);
        button->setGeometry(i % 2 == 0 ? 236 : 312, i < 2 ? 8 : 40, 73, 25);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { click(i); });
        m_buttons[std::size_t(i)] = button;
    }
    setTabOrder(m_boxes[0], m_buttons[0]);
    setTabOrder(m_buttons[0], m_buttons[1]);
    setTabOrder(m_buttons[1], m_boxes[1]);
    setTabOrder(m_boxes[1], m_buttons[2]);
    setTabOrder(m_buttons[2], m_buttons[3]);
    // A changed find text turns the Find button back from "Find Next", the caption find() gives it
    // after a hit.
    connect(m_boxes[0], &QPlainTextEdit::textChanged, this, [this] {
        m_buttons[FindButton]->setText(m_texts.menuText(Localisation::CommandId::EditFind));
        refreshFindButtons();
    });
    connect(m_boxes[1], &QPlainTextEdit::textChanged, this, &FindWindow::refreshFindButtons);
}

int FindWindow::ask(const QString &prompt, int style)
{
    return m_interaction.UniMsgBox(prompt, style);
}

QString FindWindow::findText() const
{
    return m_boxes[0]->text();
}

// A null focusedBox keeps the previous target; click() passes nulls to switch from find to replace
// mode for the same box.
void FindWindow::findShow(bool replace, UniText *focusedBox, UniText *otherBox)
{
    if (focusedBox)
        m_target = focusedBox;
    m_replaceMode = replace;

    m_labels[0]->setText(m_texts.menuText(Localisation::CommandId::EditFind) + u':');
    m_labels[1]->setText(m_texts.message(Message::ReplaceWith) + u':');
    m_buttons[FindButton]->setText(m_texts.menuText(Localisation::CommandId::EditFind));
    // In find mode the second button opens replace mode, so it reads Replace; in replace mode it
    // closes.
    m_buttons[CloseButton]->setText(
        replace ? m_texts.message(Message::Close) : m_texts.menuText(Localisation::CommandId::EditReplace));
    m_buttons[ReplaceButton]->setText(m_texts.menuText(Localisation::CommandId::EditReplace));
    m_buttons[ReplaceAllButton]->setText(m_texts.message(Message::ReplaceAll));
    m_findTitle = m_texts.title() + QStringLiteral(" - ")
        + (replace ? m_texts.menuText(Localisation::CommandId::EditReplace)
                   : m_texts.menuText(Localisation::CommandId::EditFind));
    m_interaction.SetCaption(this, m_findTitle);
    // The replacement row is reachable with Tab only in replace mode.
    for (QWidget *w : { static_cast<QWidget *>(m_boxes[1]), static_cast<QWidget *>(m_buttons[ReplaceButton]),
             static_cast<QWidget *>(m_buttons[ReplaceAllButton]) })
        w->setFocusPolicy(replace ? Qt::StrongFocus : Qt::NoFocus);

    // 393 by 69 pixels with the replacement row, 393 by 38 without it.
    setFixedSize(kClientWidth, replace ? kReplaceHeight : kFindHeight);
    // Centres the window over the other box; with that box's centre at (600, 400) and a 393 by 69
    // window, the top left becomes (404, 366).
    if (otherBox) {
        const QPoint centre = otherBox->mapToGlobal(otherBox->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }

    // A selection in the searched box becomes the find text; without one the previous find text
    // stays.
    if (m_target && m_target->selLength() > 0)
        m_findText = m_target->selText();
    m_findShown = true;
    show();
    raise();
    activateWindow();
    // Set after show(), because refreshFindButtons does nothing while the window is hidden and
    // setText triggers it through textChanged.
    m_boxes[0]->setText(m_findText);

    refreshFindButtons();
    // Empty find text: the find box; replace mode: the replacement box while it is empty, else
    // Replace; find mode: the Find button.
    QWidget *focus = m_boxes[0];
    if (!m_findText.isEmpty()) {
        if (replace)
            focus = m_boxes[1]->isEmpty() ? static_cast<QWidget *>(m_boxes[1]) : m_buttons[ReplaceButton];
        else
            focus = m_buttons[FindButton];
    }
    // Replace is disabled unless the target's selection equals the find text; focus then falls
    // back to the replacement box.
    if (!focus->isEnabled())
        focus = m_boxes[replace ? 1 : 0];
    focus->setFocus(Qt::OtherFocusReason);
    refreshFindButtons();
}

void FindWindow::activateMainWindow()
{
    if (m_mainWindow) {
        m_mainWindow->activateWindow();
        if (m_target)
            m_target->setFocus(Qt::OtherFocusReason);
    }
}

// Both texts are read first, so each command uses what the boxes show now; with no find text only
// Close does anything.
void FindWindow::click(int index)
{
    m_findText = m_boxes[0]->text();
    m_replaceText = m_boxes[1]->text();
    if (m_findText.isEmpty() && index != CloseButton)
        return;
    // Setting m_replacing before the work lets the refresh disable everything but Close, which
    // becomes the stop button.
    if (index == ReplaceButton || index == ReplaceAllButton) {
        m_replacing = true;
        refreshFindButtons();
    }
    switch (index) {
    case FindButton:
        find();
        break;
    case CloseButton:
        if (m_replaceMode) {
            // A click on Close during a running replace only clears the flag; the cancel callback
            // given to Editing::replaceAll then reads it as a stop.
            if (m_replacing) {
                m_replacing = false; // a stop request
                return;
            }
            close();
        } else {
            findShow(true, nullptr, nullptr);
        }
        break;
    case ReplaceButton:
        replaceOne();
        break;
    case ReplaceAllButton:
        replaceAll();
        break;
    default:
        break;
    }
    m_replacing = false;
    refreshFindButtons();
}

// The search starts at the selection's end, so a hit that is selected is not found again. With
// nothing after the place, the user is asked to go on from the start unless the search already
// began at 0: caret at 120 and no hit after it, Yes sets the selection to 0..0 and the loop
// searches the whole text.
void FindWindow::find()
{
    if (!m_target)
        return;
    for (;;) {
        int selStart = 0;
        int selEnd = 0;
        m_target->getSel(selStart, selEnd);
        const qsizetype hit = findInTarget(selEnd);
        if (hit >= 0) {
            m_buttons[FindButton]->setText(m_texts.menuText(Localisation::CommandId::EditFindNext));
            activateMainWindow();
            // The hit is selected, so replaceOne can take it.
            m_target->setSel(int(hit), int(hit + m_findText.size()));
            m_target->scrollToCaret();
            return;
        }
        const bool wholeText = selStart == 0 && selEnd == 0;
        QString prompt = m_texts.message(Message::CouldNotFind) + u' '
            + m_texts.message(Message::OccurrencesOf) + QStringLiteral(" '") + m_findText
            + QStringLiteral("'.");
        if (wholeText) {
            ask(prompt, Zelmar::MsgBox::Information);
            return;
        }
        prompt += QStringLiteral("\r\n\r\n") + m_texts.message(Message::SearchAgain);
        if (ask(prompt, Zelmar::MsgBox::YesNo | Zelmar::MsgBox::Question) != Zelmar::MsgBox::IdYes)
            return;
        m_target->setSel(0, 0);
    }
}

qsizetype FindWindow::findInTarget(int from) const
{
    // Text without line breaks is looked for in the box's own document, line
    // by line from the place on: no copy of the whole text is made.
    if (m_findText.contains(u'\r') || m_findText.contains(u'\n'))
        return Editing::findForward(m_target->text(), m_findText, from);
    // An empty find text never matches.
    if (m_findText.isEmpty())
        return -1;
    // Box text positions and document positions are converted with the box's own mapping in both
    // directions.
    const QTextCursor hit = m_target->document()->find(
        m_findText, m_target->toDocumentPosition(from), QTextDocument::FindCaseSensitively);
    return hit.isNull() ? -1 : m_target->toTextPosition(hit.selectionStart());
}

// Replaces only the selection that equals the find text, as a Find hit leaves it. With "cat"
// selected at 10 and "tiger" as replacement, the new selection is 10..15.
void FindWindow::replaceOne()
{
    if (!m_target || m_target->selText() != m_findText)
        return;
    const int start = m_target->selStart();
    emit replaceRequested(m_target, start, int(m_findText.size()), m_replaceText);
    m_target->setSel(start, start + int(m_replaceText.size()));
    m_target->scrollToCaret();
    activateMainWindow();
}

// Replaces from the selection's start to the end in one pass, showing the count in the caption
// (title --> 12) while the result is applied. When the pass did not start at 0, the user may run
// it again from the start of the text.
void FindWindow::replaceAll()
{
    if (!m_target)
        return;
    for (;;) {
        const int start = m_target->selStart();
        m_replaceCount = 0;
        const Editing::ReplaceAllResult result = Editing::replaceAll(
            m_target->text(), m_findText, m_replaceText, start, [this] { return !m_replacing; });
        m_replaceCount = result.count;
        if (result.count > 0) {
            m_interaction.SetCaption(
                this, m_findTitle + QStringLiteral(" --> ") + QString::number(m_replaceCount));
            // The whole new text goes out as one change, so one undo takes back the whole pass.
            emit textReplaceRequested(m_target, result.text);
            // Selects the last replacement and scrolls to it.
            m_target->setSel(int(result.lastStart), int(result.lastStart + m_replaceText.size()));
            m_target->scrollToCaret();
        }
        activateMainWindow();
        m_interaction.SetCaption(this, m_findTitle);
        QString report = m_texts.message(Message::Done) + QStringLiteral(", ")
            + QString::number(m_replaceCount) + u' ' + m_texts.message(Message::OccurrencesOf)
            + QStringLiteral(" '") + m_findText + QStringLiteral("' ") + m_texts.message(Message::ReplacedBy)
            + QStringLiteral(" '") + m_replaceText + QStringLiteral("'.");
        if (start == 0) {
            ask(report, Zelmar::MsgBox::Information);
            return;
        }
        report += QStringLiteral("\r\n\r\n") + m_texts.message(Message::SearchAgain);
        if (ask(report, Zelmar::MsgBox::YesNo | Zelmar::MsgBox::Question) != Zelmar::MsgBox::IdYes)
            return;
        // A stop request made while the question was open ends the runs.
        if (!m_replacing)
            return;
        m_target->setSel(0, 0);
    }
}

// m_refreshedBusy keeps repeated calls during a replace from setting the busy state again. While
// busy, only Close is enabled; when idle, Find and Replace all need a find text and Replace also
// needs the target's selection to equal it.
void FindWindow::refreshFindButtons()
{
    if (!isVisible())
        return;
    if (m_refreshedBusy && m_replacing)
        return;
    m_refreshedBusy = m_replacing;
    if (m_replacing)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    const bool idle = !m_replacing;
    for (UniText *box : m_boxes)
        box->setEnabled(idle);
    for (QPushButton *button : m_buttons)
        button->setEnabled(idle);
    m_buttons[CloseButton]->setEnabled(true);
    if (!idle)
        return;
    const bool hasFind = !m_boxes[0]->isEmpty();
    m_buttons[FindButton]->setEnabled(hasFind);
    m_buttons[ReplaceAllButton]->setEnabled(hasFind);
    m_replaceCount = 0;
    m_buttons[ReplaceButton]->setEnabled(hasFind && m_target && m_target->selText() == m_boxes[0]->text());
}

void FindWindow::closeEvent(QCloseEvent *event)
{
    // Only hidden: the texts stay for the next time.
    event->ignore();
    hide();
    // Only the flag changes; the texts and the target stay for the next findShow.
    m_findShown = false;
}

bool FindWindow::event(QEvent *event)
{
    // The target's selection may have changed in the main window, so Replace's state is checked
    // again on activation.
    if (event->type() == QEvent::WindowActivate)
        refreshFindButtons();
    return QWidget::event(event);
}

bool FindWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Focus into either box selects all its text (0 to -1); the event is then passed on unchanged.
    if (event->type() == QEvent::FocusIn) {
        for (UniText *box : m_boxes) {
            if (watched == box)
                box->setSel(0, -1);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Dravik::Gui
