#pragma once

#include "localisation/commandcatalog.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class RunState;
class SettingsStore;
class Texts;
class UniText;
struct Document;

// A window that shows one clipboard translation (object name "frmTxt"): a
// text box filling the window and a File menu with "Save translated text"
// (Ctrl+S) and "Exit" (Ctrl+Q). Closing it only hides it (tag "X") while the
// program runs, asking first when the text was not saved.
class ResultWindow : public QMainWindow
{
    Q_OBJECT

public:
    // What the window works with.
    struct Services
    {
        // The message boxes, the save dialog and the caption.
        Zelmar::ZelmarTranslator &component;
        const Texts &texts;
        // The text font, and the folder of the save dialogs where a saved file's folder goes.
        SettingsStore &settings;
        // The checked save coding.
        const Document &document;
        // A finished job's power-off, and the program closing: a close really closes.
        const RunState &run;
        // Activated when a result window is closed (hidden); none in tests.
        QPointer<QWidget> mainWindow;
    };

    static constexpr int kMinFontSize = 6;
    static constexpr int kMaxFontSize = 20;

    explicit ResultWindow(const Services &services, QWidget *parent = nullptr);

    void ShowText(
        const QString &caption, const QString &translatedText, const QString &defName, const QString &toCode);
    // File menu item 0; false when cancelled or the file could not be written.
    bool save();

    UniText *textBox() const { return m_txt; }
    QString defName() const { return m_defName; }
    QString filePath() const { return m_filePath; }
    bool unsaved() const { return m_unsaved; }
    // "X" once the window was closed (hidden).
    QString tag() const { return m_tag; }
    QAction *saveAction() const { return m_save; }
    QAction *exitAction() const { return m_exit; }

    // The size every new result window takes once one was resized, for this run.
    static QSize rememberedSize();
    static void forgetSize();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString menuText(Localisation::CommandId command, const char *fallback) const;

    Services m_services;
    UniText *m_txt = nullptr;
    QMenu *m_file = nullptr;
    QAction *m_save = nullptr;
    QAction *m_exit = nullptr;
    QString m_defName;
    QString m_filePath;
    QString m_tag;
    bool m_unsaved = false;
};

} // namespace Dravik::Gui
