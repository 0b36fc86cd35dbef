#pragma once

#include "localisation/interfacetexts.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;

namespace Dravik::Gui {

class MainMenus;
class OwnerDrawnMenuStyle;

// Shows the interface texts in the menus, in one of two modes: Unicode
// menus (the platform's menu look with the translated caption, "... ", the
// shortcut after a TAB and the item's picture) or owner-drawn menus (the
// same texts and pictures drawn by the program on a texture). Menus are
// Unicode in both modes, so every script shows in either. Switching modes
// touches only texts, pictures and the look, never the enabled, visible or
// checked state of an item.
class MenuPresenter : public QObject
{
    Q_OBJECT

public:
    // A picture of the component by id ("201") or name ("MENUBG", "CHECKED").
    using Picture = std::function<QPixmap(const QString &idOrName)>;

    // What the menus show.
    struct Content
    {
        const Localisation::MenuTextTable *table = nullptr;
        const Localisation::EnglishTexts *english = nullptr;
        QStringList languageNames; // display names by display position
        QList<int> flagPictures; // flag picture ids by display position
        QString userCaption; // the user language item
        QPixmap userPicture;
        int checkedLanguage = -1; // checked item of the interface-language menu
    };

    explicit MenuPresenter(Picture picture, QObject *parent = nullptr);
    ~MenuPresenter() override;

    // Menus whose pop-ups follow the mode: a menu bar's menus (the bar itself
    // keeps the platform's look) or a pop-up menu such as the tray's.
    void addRoot(QMenuBar *bar);
    void addRoot(QMenu *menu);

    // The item that shows menu text entry n.
    void bindEntry(QAction *action, int entry);
    // An item of a language menu at display position p (its caption is the
    // language's display name, its picture the flag).
    void bindLanguage(QAction *action, int position);
    // Items of the interface-language menu by position, for the check mark;
    // position 57 is the user language.
    void bindInterfaceLanguage(QAction *action, int position);

    void apply(const Content &content, bool ownerDrawn);
    // Language items out of the current engine's reach, with the tooltip that
    // says why: they show a greyed flag and stay enabled (a server engine can
    // still be chosen for them). Items not named show their own flag again.
    void setUnreachable(const QHash<QAction *, QString> &tooltips);
    bool ownerDrawn() const { return m_ownerDrawn; }
    OwnerDrawnMenuStyle *ownerDrawnStyle() const { return m_style.get(); }

    // For every entry n, the entry whose caption, shortcut and picture an
    // item of entry n shows: the first entry whose English caption (with its
    // "... ") equals entry n's, so an item copying another's caption shows
    // that one's shortcut.
    static QList<int> shownEntries(
        const Localisation::MenuTextTable &table, const Localisation::EnglishTexts &english);

private:
    // Caption, "..." and TAB + shortcut, with "&" kept literal and the
    // caption's final blanks left out.
    static QString shownText(const Localisation::MenuText &shown);
    QIcon icon(const QPixmap &picture);
    // The icon of a picture by id, read when first drawn.
    QIcon pictureIcon(const QString &id, bool greyed);
    const QPixmap &checkedPicture();
    // The owner-drawn look, made when first used.
    OwnerDrawnMenuStyle *style();
    QPixmap cachedPicture(const QString &id);
    void showLanguageItem(QAction *action, int position);
    QList<QMenu *> popUpMenus() const;

    Picture m_picture;
    QPixmap m_checkedPicture;
    bool m_checkedLoaded = false;
    std::unique_ptr<OwnerDrawnMenuStyle> m_style;
    QList<QPointer<QMenuBar>> m_bars;
    QList<QPointer<QMenu>> m_menus;
    QList<QPair<QPointer<QAction>, int>> m_entries;
    QList<QPair<QPointer<QAction>, int>> m_languages;
    QHash<int, QPointer<QAction>> m_interfaceItems;
    QHash<QString, QPixmap> m_pictureCache;
    QList<int> m_flagPictures; // by display position, as last applied
    QHash<QAction *, QString> m_unreachable;
    bool m_ownerDrawn = false;
};

// Binds the window's menus to the presenter: every registered item to its
// entry, the three language menus to their positions, the tray menu as a root.
void bindMainMenus(
    MenuPresenter &presenter, MainMenus &menus, QMenuBar *bar, const Localisation::MenuTextTable &table);

} // namespace Dravik::Gui
