#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class UniText;

// A window that shows one clipboard translation (object name "frmTxt"): a
// text box filling the window and a File menu with "Save translated text"
// (Ctrl+S) and "Exit" (Ctrl+Q). Closing it only hides it (tag "X") while the
// program runs, asking first when the text was not saved.
class ResultWindow : public QMainWindow
{
    Q_OBJECT

public:
    // What the window takes from the program; empty members read as "" / 0 / false.
    struct Context
    {
        Zelmar::ZelmarTranslator *component = nullptr;
        std::function<QString(int n)> messageText;
        // Caption of menu text entry n of the current interface language.
        std::function<QString(int entry)> menuText;
        std::function<QString()> fontName;
        std::function<int()> fontSize;
        // The checked save coding.
        std::function<int()> saveCodePage;
        // Folder of the save dialogs (DirS) and where a saved file's folder goes.
        std::function<QString()> saveFolder;
        std::function<void(const QString &savedPath)> rememberSaveFolder;
        std::function<bool()> shutdownPending;
        // The program is closing (ShareText "-9"): a close really closes.
        std::function<bool()> closing;
        QPointer<QWidget> mainWindow;
    };

    static constexpr int kMinFontSize = 6;
    static constexpr int kMaxFontSize = 20;

    explicit ResultWindow(Context context, QWidget *parent = nullptr);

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
    QString msg(int n) const;
    QString menuText(int entry, const char *fallback) const;

    Context m_context;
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
