#pragma once

#include "document/documentcontroller.h"
#include "engine/languagereach.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QList>

class QAction;
class QLabel;

namespace Dravik::Gui {

class CommandTable;
class MainMenus;
class StatusDisplay;

// The language side of the main window: source and target choice (menus and
// flags), multiple targets and their deselection, detection of the source
// text's language, the indicators beside the flags with their tips, the
// window title, and files dragged onto a flag (the drop becomes a folder job
// into that flag's language).
class LanguagePanel : public QObject
{
    Q_OBJECT

public:
    struct View
    {
        QWidget *window = nullptr;
        // The flags by language position.
        QList<UniLabel *> flags;
        QLabel *interfaceFlag = nullptr;
        QLabel *clipboardIndicator = nullptr;
        QLabel *sourceIndicator = nullptr;
        QLabel *targetsIndicator = nullptr;
        QLabel *targetFlag = nullptr;
        UniLabel *targetCount = nullptr;
        UniText *source = nullptr;
    };

    LanguagePanel(
        const DocumentServices &services, View view, StatusDisplay &status, QObject *parent = nullptr);
    ~LanguagePanel() override;

    // The Languages menu's source and target items with their rules.
    void addCommands(CommandTable &commands, MainMenus &menus);
    // Flag pictures and tips and the language menus' captions, from the language table.
    void showLanguages();

    // "Allow multiple select of languages to translate into".
    void multipleCommand(bool on);
    // "Deselect selected languages": back to the stored single target.
    void deselectCommand();
    // "Detect language in the source text".
    void detectCommand();
    // Flags, indicators, their tips and the title follow the chosen languages.
    void refresh();

    // The window has been painted: from now on the flags and menus show which
    // languages the engine cannot reach (finding out reads the engine's
    // language pairs, which the first paint should not wait for).
    void windowPainted();
    // Whether the flag at a position is marked as out of the engine's reach.
    bool unreachable(int position) const { return m_unreachable.positions.contains(position); }

signals:
    // Files dropped on flag p (a job for the folder job side).
    void filesDropped(int position, const QStringList &files);
    // The language menus' items out of reach, with their tooltips (the menus'
    // look belongs to the menu presenter).
    void unreachableItems(const QHash<QAction *, QString> &tooltips);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int storedTarget() const;
    void chooseTarget(int position, bool checked);
    void flagClicked(int position, int shift);
    QPixmap flagPicture(int position) const;
    // The flag as shown: greyed when out of reach.
    QPixmap shownFlag(int position) const;
    void showFlag(int position);
    // The source the reach is measured from: the chosen source, or with
    // automatic detection the last detected language, else English ("").
    QString reachSource() const;
    // Asks the engine again when the engine, the source or the names changed.
    void updateReach();
    void removeFilters();

    Zelmar::ZelmarTranslator &m_component;
    RunState &m_run;
    SettingsStore &m_settings;
    const Translation::LanguageTable &m_languages;
    const Texts &m_texts;
    Sounds &m_sounds;
    View m_view;
    StatusDisplay &m_status;
    CommandTable *m_commands = nullptr;
    MainMenus *m_menus = nullptr;
    bool m_filtering = false;
    bool m_reachAllowed = false;
    QString m_reachKey;
    QString m_detectedSource;
    Zelmar::UnreachableLanguages m_unreachable;
};

} // namespace Dravik::Gui
