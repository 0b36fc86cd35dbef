#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace Dravik::Gui {

// The toolbar: a row of 22x22 picture buttons and separators addressed by
// index, with the operations command dispatch needs (add, enable, check,
// focus) and the two events it reacts to.
class ButtonBar : public QWidget
{
    Q_OBJECT

public:
    enum Flag { Checked = 4, Disabled = 8 };

    explicit ButtonBar(QWidget *parent = nullptr);

    // Appends a button (or a separator) at the next index; returns the index.
    int addButton(const QIcon &picture, const QString &tip);
    int addSeparator();
    int buttonCount() const { return int(m_buttons.size()); }
    void clear();

    void setButtonFlag(int index, int flag, bool on);
    bool buttonFlag(int index, int flag) const;
    void setTip(int index, const QString &tip);
    QString tip(int index) const;
    // -3 moves the keyboard focus to the bar itself.
    void setFocusTo(int index);
    void setLockUpdate(bool locked) { setUpdatesEnabled(!locked); }

    QToolButton *button(int index) const;

signals:
    void clicked(int index);
    void mouseEnter(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_buttons; // QToolButton, or a separator line
};

} // namespace Dravik::Gui
