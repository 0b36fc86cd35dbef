#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace Dravik::Gui {

class Program;
class StatusDisplay;

// The language side of the main window beyond the plain menu checks: multiple
// targets and their deselection, detection of the source text's language, the
// indicators' tips and the File items that need a target, and files dragged
// onto a flag (the drop becomes a folder job into that flag's language).
class LanguagePanel : public QObject
{
    Q_OBJECT

public:
    LanguagePanel(Program &program, StatusDisplay &status, QObject *parent = nullptr);

    // "Allow multiple select of languages to translate into".
    void multipleCommand();
    // "Deselect selected languages": back to the stored single target.
    void deselectCommand();
    // "Detect language in the source text".
    void detectCommand();
    // What the plain language refresh leaves out; runs after it.
    void refresh(bool busy);

    // Files dropped on flag p; set by the folder job side.
    std::function<void(int position, const QStringList &files)> onFilesDropped;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int storedTarget() const;
    void restoreTargetIndicator();

    Program &m_program;
    StatusDisplay &m_status;
};

} // namespace Dravik::Gui
