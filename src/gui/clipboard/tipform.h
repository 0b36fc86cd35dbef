#pragma once

#include <QWidget>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

// The hidden pop-up form that hosts the one shared translator component; its
// tips and result display come with the clipboard translation.
class TipForm : public QWidget {
    Q_OBJECT

public:
    // Creates the component and initialises it with the program folder and title.
    TipForm(const QString &appFolder, const QString &title, QWidget *parent = nullptr);
    ~TipForm() override;

    Zelmar::ZelmarTranslator *component() const { return m_component; }

private:
    Zelmar::ZelmarTranslator *m_component = nullptr;
};

} // namespace Dravik::Gui
