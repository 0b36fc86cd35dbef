/*
 * Fills bound menu items with translated captions, pictures and check marks, and switches their
 * pop-up menus between the platform look and the owner-drawn style. Callers first register roots
 * and items (bindMainMenus does this), then call apply with each new Content. After that,
 * setUnreachable redraws only the language items whose tooltip changed. Pictures come from the
 * Picture callback and are cached by id; item icons read them lazily through deferredIcon. The
 * owner-drawn style is made on first use and owned here, so the destructor detaches it from every
 * menu still using it.
 */
#include "localisation/menupresenter.h"

#include "commands/mainmenus.h"
#include "controls/deferredicon.h"
#include "controls/resourcepicture.h"
#include "localisation/interfacelanguage.h"
#include "localisation/ownerdrawnmenustyle.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <utility>

namespace Dravik::Gui {

using Localisation::Menu;

namespace {

QString escapeMnemonic(QString text)
{
    // Doubling "&" makes Qt draw it literally instead of taking the next letter as a mnemonic, so
    // "Save & Exit" becomes "Save && Exit".
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString englishShown(
    const Localisation::MenuTextTable &table, const Localisation::EnglishTexts &english, int n)
{
    const QString &caption = english.menus[std::size_t(n)];
    // The ellipsis is appended with its trailing blank, so two entries compare equal only if both
    // or neither carry it.
    return table.entry(n).ellipsis ? caption + QStringLiteral("... ") : caption;
}

} // namespace

MenuPresenter::MenuPresenter(Picture picture, QObject *parent)
    : QObject(parent)
    , m_picture(std::move(picture))
{
}

MenuPresenter::~MenuPresenter()
{
    // Menus that outlive the presenter go back to the application's look
    // before the style they use is gone.
    if (!m_style)
        return;
    for (QMenu *menu : popUpMenus()) {
        if (menu->style() == m_style.get())
            menu->setStyle(nullptr);
    }
}

const QPixmap &MenuPresenter::checkedPicture()
{
    // The flag makes the load run once even when it yields a null pixmap; testing the pixmap alone
    // would retry on every call.
    if (!m_checkedLoaded) {
        m_checkedLoaded = true;
        m_checkedPicture = m_picture ? m_picture(QStringLiteral("CHECKED")) : QPixmap();
    }
    return m_checkedPicture;
}

OwnerDrawnMenuStyle *MenuPresenter::style()
{
    if (!m_style) {
        // Both pictures are read only here, on first use, and the style keeps them for its whole
        // life.
        m_style = std::make_unique<OwnerDrawnMenuStyle>(
            m_picture ? m_picture(QStringLiteral("MENUBG")) : QPixmap(), checkedPicture());
    }
    return m_style.get();
}

void MenuPresenter::addRoot(QMenuBar *bar)
{
    // Bars are held by QPointer, so a bar destroyed later is skipped by popUpMenus rather than
    // removed.
    m_bars.append(bar);
}

void MenuPresenter::addRoot(QMenu *menu)
{
    m_menus.append(menu);
}

void MenuPresenter::bindEntry(QAction *action, int entry)
{
    m_entries.append({ action, entry });
}

void MenuPresenter::bindLanguage(QAction *action, int position)
{
    m_languages.append({ action, position });
}

void MenuPresenter::bindInterfaceLanguage(QAction *action, int position)
{
    // insert replaces, so binding a second action at the same position drops the first.
    m_interfaceItems.insert(position, action);
}

QList<QMenu *> MenuPresenter::popUpMenus() const
{
    // A bar contributes only the menus below it, never itself, so the bar keeps the platform look;
    // a root pop-up contributes itself and its submenus.
    QList<QMenu *> menus;
    for (const QPointer<QMenuBar> &bar : m_bars) {
        if (bar)
            menus += bar->findChildren<QMenu *>();
    }
    for (const QPointer<QMenu> &menu : m_menus) {
        if (menu) {
            menus.append(menu);
            menus += menu->findChildren<QMenu *>();
        }
    }
    return menus;
}

QIcon MenuPresenter::icon(const QPixmap &picture)
{
    if (picture.isNull())
        return QIcon();
    QIcon icon(picture);
    // Checked items show the checked picture in place of their own.
    if (!checkedPicture().isNull())
        icon.addPixmap(checkedPicture(), QIcon::Normal, QIcon::On);
    return icon;
}

QIcon MenuPresenter::pictureIcon(const QString &id, bool greyed)
{
    // An empty id and "0" both give no icon without calling the Picture callback.
    if (id.isEmpty() || id == QLatin1String("0") || !m_picture)
        return QIcon();
    // The picture is read when the item is first shown.
    return deferredIcon([presenter = QPointer<MenuPresenter>(this), id, greyed] {
        if (!presenter)
            return QIcon();
        const QPixmap picture = presenter->cachedPicture(id);
        return presenter->icon(greyed ? greyedPixmap(picture) : picture);
    });
}

QList<int> MenuPresenter::shownEntries(
    const Localisation::MenuTextTable &table, const Localisation::EnglishTexts &english)
{
    // Each English caption is looked at once.
    QList<int> shown(table.size());
    QHash<QString, int> first;
    // Example: if entries 3 and 7 both have the English caption "Open... ", the hash maps it to 3,
    // giving shown[3] = 3 and shown[7] = 3.
    for (int n = 0; n < table.size(); ++n) {
        const QString caption = englishShown(table, english, n);
        auto known = first.constFind(caption);
        if (known == first.constEnd())
            known = first.insert(caption, n);
        shown[n] = *known;
    }
    return shown;
}

QString MenuPresenter::shownText(const Localisation::MenuText &shown)
{
    // A blank at the end of a caption ("... ", "Exit ") does not show; it goes.
    QString text = shown.shownCaption();
    // Example: "Exit " becomes "Exit" and "Save... " becomes "Save...".
    while (text.endsWith(u' '))
        text.chop(1);
    text = escapeMnemonic(text);
    if (!shown.shortcut.isEmpty())
        text += u'\t' + shown.shortcut;
    return text;
}

QPixmap MenuPresenter::cachedPicture(const QString &id)
{
    if (id.isEmpty() || id == QLatin1String("0") || !m_picture)
        return QPixmap();
    // Entries are never evicted, so the callback is asked for each id at most once per presenter.
    auto it = m_pictureCache.constFind(id);
    if (it == m_pictureCache.constEnd())
        it = m_pictureCache.insert(id, m_picture(id));
    return *it;
}

void MenuPresenter::showLanguageItem(QAction *action, int position)
{
    // A position beyond the last applied flag list leaves the item untouched, including its
    // previous icon and tooltip.
    if (position < 0 || position >= m_flagPictures.size())
        return;
    const QString flag = QString::number(m_flagPictures.at(position));
    const auto unreachable = m_unreachable.constFind(action);
    if (unreachable == m_unreachable.constEnd()) {
        action->setIcon(pictureIcon(flag, false));
        action->setToolTip(QString());
        return;
    }
    action->setIcon(pictureIcon(flag, true));
    action->setToolTip(*unreachable);
    // A menu shows its items' tooltips only when asked to.
    for (QObject *owner : action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(owner))
            menu->setToolTipsVisible(true);
    }
}

void MenuPresenter::setUnreachable(const QHash<QAction *, QString> &tooltips)
{
    // std::exchange hands back the old map. Only items whose tooltip was added, removed or changed
    // are redrawn: before {A:"x"} and now {B:"y"} redraws A and B, while an item with "x" in both
    // maps is skipped.
    const QHash<QAction *, QString> before = std::exchange(m_unreachable, tooltips);
    for (const auto &[action, position] : m_languages) {
        if (action && (before.contains(action) || m_unreachable.contains(action))
            && before.value(action) != m_unreachable.value(action))
            showLanguageItem(action, position);
    }
}

void MenuPresenter::apply(const Content &content, bool ownerDrawn)
{
    m_ownerDrawn = ownerDrawn;

    // Without a table or English texts, entry captions and pictures keep what they had; language
    // items and the look are still updated.
    if (content.table && content.english) {
        const Localisation::MenuTextTable &table = *content.table;
        const QList<int> shown = shownEntries(table, *content.english);
        for (const auto &[action, entry] : m_entries) {
            // After this bounds check, shown[entry] is in range, because shownEntries yields only
            // indices below table.size().
            if (!action || entry < 0 || entry >= table.size())
                continue;
            const Localisation::MenuText &text = table.entry(shown[entry]);
            action->setText(shownText(text));
            action->setIcon(pictureIcon(text.pictureId, false));
        }
    }
    // An empty list keeps the earlier flags, so a Content with no flag ids still shows the flags
    // from a previous apply.
    if (!content.flagPictures.isEmpty())
        m_flagPictures = content.flagPictures;
    for (const auto &[action, position] : m_languages) {
        if (!action)
            continue;
        // The user language item takes its own caption and picture and bypasses the flag and
        // unreachable handling.
        if (position == Localisation::UserLanguagePosition) {
            action->setText(escapeMnemonic(content.userCaption));
            action->setIcon(icon(content.userPicture));
            continue;
        }
        // A position with no name keeps its old caption, but its flag is still refreshed.
        if (position < content.languageNames.size())
            action->setText(escapeMnemonic(content.languageNames.at(position)));
        showLanguageItem(action, position);
    }
    for (auto it = m_interfaceItems.constBegin(); it != m_interfaceItems.constEnd(); ++it) {
        if (it.value()) {
            it.value()->setCheckable(true);
            // A checkedLanguage of -1 leaves every item unchecked.
            it.value()->setChecked(it.key() == content.checkedLanguage);
        }
    }

    // This avoids making the style just to switch menus back to the platform look.
    if (!ownerDrawn && !m_style)
        return;
    for (QMenu *menu : popUpMenus()) {
        QStyle *wanted = ownerDrawn ? style() : nullptr;
        // In owner-drawn mode, only menus not already using the style are set. Going back, only
        // menus with an explicitly set style are reset; nullptr returns them to the application
        // style.
        if (ownerDrawn ? menu->style() != wanted : menu->testAttribute(Qt::WA_SetStyle))
            menu->setStyle(wanted);
    }
}

void bindMainMenus(
    MenuPresenter &presenter, MainMenus &menus, QMenuBar *bar, const Localisation::MenuTextTable &table)
{
    presenter.addRoot(bar);
    // A tray menu parented to the bar is already found through the bar, so adding it as a root
    // would list it twice.
    if (QMenu *tray = menus.menu(Menu::PopUp); tray && tray->parent() != bar)
        presenter.addRoot(tray);
    for (int n = 0; n < table.size(); ++n) {
        if (QAction *action = menus.item(table.entry(n).item))
            presenter.bindEntry(action, n);
    }
    // All three menus get captions and flags by position; only Menu::P items also take the check
    // mark.
    for (const Menu menu : { Menu::P, Menu::S, Menu::T }) {
        for (int p = 0; p < menus.count(menu); ++p) {
            QAction *action = menus.item(menu, p);
            if (!action)
                continue;
            presenter.bindLanguage(action, p);
            if (menu == Menu::P)
                presenter.bindInterfaceLanguage(action, p);
        }
    }
}

} // namespace Dravik::Gui
