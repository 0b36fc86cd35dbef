/*
 * Shows the language flags and the source, target and interface indicators of the main window, and
 * turns clicks and drops on them into commands. The constructor connects each flag's click and
 * installs an event filter; addCommands registers the language commands, which write into the
 * shared settings state; refresh redraws the frames, the window title and the indicators from that
 * state. updateReach greys the flags the engine cannot reach from the current source, caches that
 * answer under a key, and emits unreachableItems for the menus; it does nothing until
 * windowPainted has run once. Files dropped on a flag leave as filesDropped, while the window
 * itself refuses drags.
 */
#include "document/languagepanel.h"

#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "controls/resourcepicture.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "document/statusdisplay.h"
#include "engine/zelmartranslator.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/sounds.h"
#include "services/texts.h"
#include "settings/ini.h"
#include "settings/profilefile.h"
#include "settings/settingsfile.h"
#include "translation/languageselection.h"
#include "translation/languagetable.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace Dravik::Gui {

using Localisation::CommandId;
using Localisation::Menu;
namespace Keys = Settings::Keys;

namespace {

// Collects the local paths of a drag's URLs. Non-local URLs are skipped, and a null or URL-less
// payload gives an empty list.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

LanguagePanel::LanguagePanel(
    const DocumentServices &services, View view, StatusDisplay &status, QObject *parent)
    : QObject(parent)
    , m_component(services.component)
    , m_run(services.run)
    , m_settings(services.settings)
    , m_languages(services.languages)
    , m_texts(services.texts)
    , m_sounds(services.sounds)
    , m_view(std::move(view))
    , m_status(status)
{
    // Each flag stores its index in a "position" property, which eventFilter uses to tell flags
    // apart from the window.
    for (int p = 0; p < int(m_view.flags.size()); ++p) {
        UniLabel *flag = m_view.flags.at(p);
        flag->setAcceptDrops(true);
        flag->setProperty("position", p);
        flag->installEventFilter(this);
        // The index is captured by value, so each flag's click reports its own position.
        connect(flag, &UniLabel::clicked, this, [this, p](int, int shift) { flagClicked(p, shift); });
    }
    m_view.window->installEventFilter(this);
    m_filtering = true;
    // The window's children go before the window: the filters must not see a half-destroyed window.
    connect(m_view.window, &QObject::destroyed, this, [this] { m_filtering = false; });
}

LanguagePanel::~LanguagePanel()
{
    // Filters are removed here only while m_filtering is still set, that is, when the window has
    // not already been destroyed.
    removeFilters();
}

void LanguagePanel::removeFilters()
{
    if (!m_filtering)
        return;
    // Clearing the flag first makes a second call, or a call after the window is gone, do nothing.
    m_filtering = false;
    for (int p = 0; p < int(m_view.flags.size()); ++p)
        m_view.flags.at(p)->removeEventFilter(this);
    m_view.window->removeEventFilter(this);
}

void LanguagePanel::addCommands(CommandTable &commands, MainMenus &menus)
{
    // The table and the menus are kept for later: flagClicked needs the commands, and refresh and
    // updateReach need the menus. Both are null until this call.
    m_commands = &commands;
    m_menus = &menus;
    // The lambdas capture a reference to the settings state, so that state must outlive the
    // command table.
    Settings::SettingsState &s = m_settings.state();
    const auto idle = [this](int) { return !m_run.busy(); };
    // A language command is enabled only for positions inside the language table and only while
    // idle.
    const auto known = [this](int p) { return !m_run.busy() && p < m_languages.positionCount(); };
    commands.add({
        { CommandId::SourceLanguage, [&s](int p, bool) { s.sourceLanguage = p; }, known,
            [&s](int p) { return s.sourceLanguage == p; } },
        { CommandId::TargetLanguage, [this](int p, bool checked) { chooseTarget(p, checked); }, known,
            [&s](int p) { return targetChosen(s, p); } },
        { CommandId::SourceAutoDetect, [&s](int, bool checked) { s.autoDetect = checked; }, idle,
            [&s](int) { return s.autoDetect; } },
        { CommandId::TargetMultiple, [this](int, bool checked) { multipleCommand(checked); }, idle,
            [&s](int) { return s.multiple; } },
        { CommandId::TargetDeselect, [this](int, bool) { deselectCommand(); }, idle },
        { CommandId::SourceDetect, [this](int, bool) { detectCommand(); },
            [this](int) { return !m_run.busy() && !m_view.source->isEmpty(); } },
        { CommandId::SourceMenu, nullptr, [this, &s](int) { return !m_run.busy() && !s.autoDetect; } },
        { CommandId::TargetMenu, nullptr, idle },
    });
}

void LanguagePanel::showLanguages()
{
    const Translation::LanguageTable &languages = m_languages;
    QStringList names;
    for (int p = 0; p < languages.positionCount(); ++p)
        names << languages.atPosition(p).displayName;
    // Positions beyond the table are hidden, and the greying is then recomputed for the new names.
    if (m_menus)
        m_menus->setLanguageNames(names);
    for (int p = 0; p < int(m_view.flags.size()); ++p) {
        UniLabel *box = m_view.flags.at(p);
        if (p >= languages.positionCount()) {
            box->hide();
            continue;
        }
        showFlag(p);
    }
    updateReach();
}

void LanguagePanel::showFlag(int position)
{
    UniLabel *box = m_view.flags.at(position);
    box->setPixmap(shownFlag(position));
    const QString name = m_languages.atPosition(position).displayName;
    // An unreachable language's tooltip adds its reason on a second line after the name.
    const QString why = m_unreachable.tooltips.value(position);
    box->setToolTip(why.isEmpty() ? name : name + QLatin1Char('\n') + why);
}

QPixmap LanguagePanel::shownFlag(int position) const
{
    return unreachable(position) ? greyedPixmap(flagPicture(position)) : flagPicture(position);
}

void LanguagePanel::windowPainted()
{
    // Only the first paint counts. The zero-delay timer runs the first reach check after the
    // current event returns, not during the paint.
    if (m_reachAllowed)
        return;
    m_reachAllowed = true;
    QTimer::singleShot(0, this, [this] { updateReach(); });
}

QString LanguagePanel::reachSource() const
{
    const Settings::SettingsState &s = m_settings.state();
    // With automatic detection the source is the last detected code, which stays empty until a
    // detection has run.
    if (s.autoDetect)
        return m_detectedSource;
    if (s.sourceLanguage < 0 || s.sourceLanguage >= m_languages.positionCount())
        return QString();
    return m_languages.atPosition(s.sourceLanguage).code;
}

void LanguagePanel::updateReach()
{
    if (!m_reachAllowed)
        return;
    const Translation::LanguageTable &languages = m_languages;
    QStringList codes;
    QStringList names;
    for (int p = 0; p < languages.positionCount(); ++p) {
        codes << languages.atPosition(p).code;
        names << languages.atPosition(p).displayName;
    }
    Zelmar::ZelmarTranslator &component = m_component;
    const QString source = reachSource();
    // The engine's answer changes only with the engine, the source, and the
    // names the tooltips use.
    const QString key = component.translationOptions().engine() + QLatin1Char('\n')
        + QString::number(component.engineGeneration()) + QLatin1Char('\n') + source + QLatin1Char('\n')
        + names.join(QLatin1Char('\n'));
    if (key == m_reachKey)
        return;
    m_reachKey = key;
    m_unreachable = component.UnreachableTargets(codes, names, source);
    // The loop stops at the shorter of the table and the flags.
    for (int p = 0; p < languages.positionCount() && p < int(m_view.flags.size()); ++p)
        showFlag(p);

    if (!m_menus)
        return;
    QHash<QAction *, QString> items;
    // For each unreachable position, the matching source and target menu items get that position's
    // reason.
    for (int p : std::as_const(m_unreachable.positions)) {
        for (const Menu menu : { Menu::S, Menu::T }) {
            if (QAction *item = m_menus->item(menu, p))
                items.insert(item, m_unreachable.tooltips.value(p));
        }
    }
    // An interface language without its file is machine-translated from English.
    const bool fromEnglish = source.isEmpty() || source == QLatin1String("en");
    // With an empty or English source the first answer is reused, so the engine is asked only
    // once.
    const Zelmar::UnreachableLanguages english
        = fromEnglish ? m_unreachable : component.UnreachableTargets(codes, names, QString());
    for (int p : english.positions) {
        if (QAction *item = m_menus->item(Menu::P, p))
            items.insert(item, english.tooltips.value(p));
    }
    emit unreachableItems(items);
}

QPixmap LanguagePanel::flagPicture(int position) const
{
    // Out-of-range positions, such as -1 for no language, give a null pixmap.
    if (position < 0 || position >= m_languages.positionCount())
        return QPixmap();
    return resourcePixmap(
        &m_component, QString::number(m_languages.atPosition(position).flagPictureId), QSize(16, 11));
}

int LanguagePanel::storedTarget() const
{
    bool ok = false;
    // A stored value that is not a number, or is outside the table, gives -1; "7" with five
    // languages gives -1.
    const int stored = m_settings.read(Keys::LngT.key).toInt(&ok);
    return ok && stored >= 0 && stored < m_languages.positionCount() ? stored : -1;
}

void LanguagePanel::chooseTarget(int position, bool checked)
{
    Settings::SettingsState &s = m_settings.state();
    // In multiple mode the position is removed first so that it never appears twice, then added
    // back when checked and the list is sorted.
    if (s.multiple) {
        s.multipleTargets.removeAll(position);
        if (checked) {
            s.multipleTargets << position;
            std::sort(s.multipleTargets.begin(), s.multipleTargets.end());
        }
        return;
    }
    s.targetLanguage = position;
    // The single target is written at once, so storedTarget returns it later.
    m_settings.write(Keys::LngT.key, QString::number(position));
}

void LanguagePanel::flagClicked(int position, int shift)
{
    // Clicks are ignored while busy, beyond the table, or before addCommands has run.
    if (m_run.busy() || position >= m_languages.positionCount() || !m_commands)
        return;
    if (shift == 2) {
        // Ctrl: the flag's language becomes the source.
        m_settings.state().autoDetect = false;
        // autoDetect is cleared first so that the source chosen by the command takes effect.
        m_commands->run(CommandId::SourceLanguage, position);
        m_run.refresh();
    } else if (shift == 1) {
        // Shift: the flag's language becomes the interface language.
        m_commands->run(CommandId::InterfaceLanguage, position);
    } else {
        m_commands->run(CommandId::TargetLanguage, position);
    }
}

void LanguagePanel::multipleCommand(bool on)
{
    Settings::SettingsState &s = m_settings.state();
    s.multiple = on;
    const QString file = m_settings.file();
    if (on) {
        // The targets of the last multiple selection come back beside the current one.
        m_settings.write(Keys::Multiple.key, QStringLiteral("-1"));
        QList<int> targets;
        // The current single target comes first and stored items are added without duplicates:
        // target 4 with stored {2, 4} gives {2, 4} after sorting.
        if (s.targetLanguage >= 0)
            targets << s.targetLanguage;
        Result<Settings::ProfileFile> profile = Settings::ProfileFile::load(file);
        if (profile) {
            const QString before = profile->text();
            const Settings::MultipleTargets stored = Settings::readMultipleTargets(
                profile.value(), s.splitChar, Settings::ReadContext { m_languages.positionCount() });
            if (stored.multiple) {
                for (int p : stored.items) {
                    if (!targets.contains(p))
                        targets << p;
                }
            }
            // The profile is saved only if reading the multiple targets changed its text.
            if (profile->text() != before)
                profile->save(file);
        }
        std::sort(targets.begin(), targets.end());
        s.multipleTargets = targets;
    } else {
        // Leaving multiple mode returns to the single target stored under LngT, or -1.
        s.targetLanguage = storedTarget();
        m_settings.save();
    }
    m_run.refresh();
}

void LanguagePanel::deselectCommand()
{
    Settings::SettingsState &s = m_settings.state();
    const int stored = storedTarget();
    s.targetLanguage = stored;
    // The list becomes just the stored target, or empty when none is valid.
    s.multipleTargets = stored >= 0 ? QList<int> { stored } : QList<int> {};
    m_run.refresh();
}

void LanguagePanel::detectCommand()
{
    Zelmar::ZelmarTranslator *component = &m_component;
    UniText *source = m_view.source;
    if (source->isEmpty())
        return;
    m_status.setStatus(
        QStringLiteral("... ") + m_texts.message(Message::DetectingLanguage), 0, QStringLiteral("|"));
    m_run.setBusyPointer(true);
    QStringList lines;
    for (int i = 0; i < source->lines(); ++i)
        lines << source->getLine(i);
    // The sample is built from the source box's lines, with the component's IsTextLine as the test
    // for each line.
    const QString sample = Translation::detectionSample(
        lines, [component](const QString &line) { return component->IsTextLine(line); });
    // Messages are shown during detection unless FewerMessages is set.
    const QString code
        = component->DetectLanguage(sample, !m_settings.option(Settings::FewerMessages), false);
    m_run.setBusyPointer(false);
    // With automatic detection the flags show what can be reached from the detected language.
    if (m_settings.state().autoDetect)
        m_detectedSource = code;
}

void LanguagePanel::refresh()
{
    const Translation::LanguageTable &languages = m_languages;
    const Settings::SettingsState &s = m_settings.state();
    // With an empty table nothing is drawn.
    if (languages.positionCount() == 0)
        return;
    updateReach();
    const QList<int> targets = chosenTargets(s);
    if (m_menus) {
        if (QAction *deselect = m_menus->item(Menu::MultipleDel))
            deselect->setVisible(targets.size() > 1);
    }

    // Chosen targets have a frame around their flag.
    for (int p = 0; p < languages.positionCount() && p < int(m_view.flags.size()); ++p) {
        UniLabel *box = m_view.flags.at(p);
        // A framed box is 18 wide and sits one pixel up and left of its flag, so the corner is
        // moved back. A box framed at (99,49) gives a corner of (100,50): framed again it stays at
        // (99,49) 18×13, and unframed it becomes (100,50) 16×11.
        const QPoint corner = box->geometry().topLeft() + (box->width() > 16 ? QPoint(1, 1) : QPoint());
        if (targets.contains(p)) {
            box->setFrameStyle(QFrame::Box | QFrame::Plain);
            box->setGeometry(corner.x() - 1, corner.y() - 1, 18, 13);
        } else {
            box->setFrameStyle(QFrame::NoFrame);
            box->setGeometry(corner.x(), corner.y(), 16, 11);
        }
    }

    // The selection is built from the state only to compose the window title.
    Translation::LanguageSelection selection(languages.positionCount());
    selection.setMultiple(s.multiple);
    selection.setAutoDetect(s.autoDetect);
    selection.setTargets(targets);
    selection.chooseSource(s.sourceLanguage);
    selection.setInterfaceLanguage(s.interfaceLanguage);
    const QString title = selection.windowTitle(QStringLiteral("Dravik"), languages,
        m_texts.message(Message::DetectAutomatically), QStringLiteral("Select language"));
    m_component.SetCaption(m_view.window, title);

    // The indicators beside the flags and their tips.
    const auto caption = [this](CommandId command) { return m_texts.caption(command); };
    m_view.interfaceFlag->setPixmap(flagPicture(selection.interfaceLanguage()));
    // The tooltips are set only for an interface language inside the table.
    if (selection.interfaceLanguage() >= 0 && selection.interfaceLanguage() < languages.positionCount()) {
        const QString tip = languages.atPosition(selection.interfaceLanguage()).displayName
            + QStringLiteral(" - ") + caption(CommandId::ClipboardTranslate);
        m_view.interfaceFlag->setToolTip(tip);
        m_view.clipboardIndicator->setToolTip(tip);
    }
    QLabel *source = m_view.sourceIndicator;
    // The detection picture is 16×16, while a flag is 16×11.
    source->setPixmap(selection.autoDetect()
            ? resourcePixmap(&m_component, QStringLiteral("210"), QSize(16, 16))
            : flagPicture(selection.source()));
    source->setFixedSize(16, selection.autoDetect() ? 16 : 11);
    // Its top in twips (15 a pixel), a little lower for a flag than for the detection picture.
    source->move(source->x(), ((selection.autoDetect() ? 1155 : 1195) + 7) / 15);
    QString sourceText = s.autoDetect || s.sourceLanguage < 0 || s.sourceLanguage >= languages.positionCount()
        ? m_texts.message(Message::DetectAutomatically)
        : languages.atPosition(s.sourceLanguage).displayName;
    // The detection hint is added only when a source language is chosen.
    if (!s.autoDetect && s.sourceLanguage >= 0)
        sourceText += QStringLiteral(" - ") + caption(CommandId::SourceDetect);
    source->setToolTip(sourceText);

    const bool single = targets.size() == 1;
    m_view.targetFlag->setVisible(single);
    m_view.targetFlag->setPixmap(single ? shownFlag(targets.first()) : QPixmap());
    m_view.targetCount->setVisible(!single);
    m_view.targetCount->setText(QString::number(targets.size()));
    // The count reads "3" for three targets, the language name for one, and is empty for none.
    const QString count = targets.size() > 1 ? QString::number(targets.size())
        : targets.isEmpty()                  ? QString()
                                             : languages.atPosition(targets.first()).displayName;
    const QString targetTip
        = caption(CommandId::TargetDeselect) + QStringLiteral(" (") + count + QLatin1Char(')');
    m_view.targetsIndicator->setToolTip(targetTip);
    m_view.targetFlag->setToolTip(targetTip);
}

bool LanguagePanel::eventFilter(QObject *watched, QEvent *event)
{
    // After the filters are given up, every event passes through untouched.
    if (!m_filtering)
        return false;
    if (watched == m_view.window) {
        // Files dragged over the window outside the flags have nowhere to go.
        if (event->type() == QEvent::DragEnter && m_view.window->isVisible()) {
            m_status.setLine2(QString());
            refresh();
        }
        // Drags over the window are consumed and refused, so only flags accept drops.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            event->ignore();
            return true;
        }
        return false;
    }
    const QVariant position = watched->property("position");
    // Objects without the position property, which only flags have, pass through.
    if (!position.isValid())
        return false;
    const int p = position.toInt();
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        const QStringList files = droppedFiles(drag->mimeData());
        // A drag without local files, or over a flag beyond the table, clears the hint and is
        // refused.
        if (files.isEmpty() || p >= m_languages.positionCount()) {
            m_status.setLine2(QString());
            drag->ignore();
            return true;
        }
        const int n = int(files.size());
        // The hint shows the count, the singular or plural word and the flag's language name.
        m_status.setLine2(m_texts.message(Message::Drop) + QLatin1Char(' ') + QString::number(n)
            + QLatin1Char(' ') + m_texts.message(n == 1 ? Message::File : Message::Files) + QLatin1Char(' ')
            + m_texts.message(Message::ToTranslateInto) + QLatin1Char(' ')
            + m_languages.atPosition(p).displayName);
        // The target indicator previews the flag under the drag until refresh restores it.
        if (const QPixmap flag = m_view.flags.at(p)->pixmap(); !flag.isNull())
            m_view.targetFlag->setPixmap(flag);
        m_view.targetFlag->setVisible(true);
        m_view.targetCount->setVisible(false);
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        // Leaving a flag redraws the real indicators; the event still goes on to the label.
        refresh();
        return false;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList files = droppedFiles(drop->mimeData());
        // The drop is accepted even while busy; then only the busy sound plays and no signal is
        // sent.
        drop->acceptProposedAction();
        if (m_run.busy()) {
            m_sounds.play(QStringLiteral("BUSY"));
            return true;
        }
        if (!files.isEmpty())
            emit filesDropped(p, files);
        return true;
    }
    default:
        return false;
    }
}

} // namespace Dravik::Gui
