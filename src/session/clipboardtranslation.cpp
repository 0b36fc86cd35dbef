/*
 * Runs one translation of the clipboard text into a single target language and reports it in the
 * way two options choose. run() reads the clipboard through the component and stops when the
 * clipboard is empty or another job is busy. It then takes the target from the LngT setting, may
 * ask first, and translates through the session's translate function. The result goes back on the
 * clipboard and is shown in a window, in a message box or only on the status line. Every
 * interactive exit goes through finish(), which stores the outcome and emits finished. m_running
 * blocks a second run, and every path clears it after setting it.
 */
#include "clipboardtranslation.h"

#include "engine/zelmartranslator.h"
#include "settings/ini.h"
#include "settings/options.h"
#include "settings/settingkeys.h"

#include <QCoreApplication>
#include <QLocale>

namespace Dravik::Session {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kPreviewLength = 900;

} // namespace

// A new window wins over fewer messages: (true, true) gives Window, (false, true) gives None and
// (false, false) gives MessageBox.
ClipboardResultMode clipboardResultMode(bool newWindowOption, bool fewerMessagesOption)
{
    if (newWindowOption)
        return ClipboardResultMode::Window;
    return fewerMessagesOption ? ClipboardResultMode::None : ClipboardResultMode::MessageBox;
}

// Only one space is inserted, before the last three digits: 1234567 gives "1234 567".
QString spacedCount(qint64 n)
{
    const QString digits = QString::number(n);
    if (digits.size() <= 3)
        return digits;
    return digits.left(digits.size() - 3) + QLatin1Char(' ') + digits.right(3);
}

// Example: a text of 1000 characters with limit 900 and unit "characters" gives its first 900
// characters and then "... + 100 characters.".
QString clippedPreview(const QString &text, int limit, const QString &unit)
{
    if (text.size() <= limit)
        return text;
    return text.left(limit) + QStringLiteral("... + ") + QString::number(text.size() - limit)
        + QLatin1Char(' ') + unit + QLatin1Char('.');
}

ClipboardTranslation::ClipboardTranslation(TranslationSession &session, ClipboardHost host, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_host(std::move(host))
{
    // The source language the component reports names it in the caption and the Info line.
    connect(&m_session.translator(), &Zelmar::ZelmarTranslator::TranslateProgress, this,
        [this](int, const QString &, qint64, const QString &languageText, const QString &) {
            // Reports that arrive outside a run are ignored. run() also clears the text when it
            // starts, so only the language reported during this run reaches the caption and the
            // Info line.
            if (m_running && !languageText.isEmpty())
                m_languageText = languageText;
        });
}

QString ClipboardTranslation::msg(int n) const
{
    // A host without a message source gives "" for every number.
    return m_host.messageText ? m_host.messageText(n) : QString();
}

bool ClipboardTranslation::option(int k) const
{
    // A missing option callback reads every option as unchecked.
    return m_host.option && m_host.option(k);
}

ClipboardResultMode ClipboardTranslation::resultMode() const
{
    return clipboardResultMode(option(Settings::ClipboardInNewWindow), option(Settings::FewerMessages));
}

bool ClipboardTranslation::clipboardTranslate(bool interactive)
{
    const Outcome outcome = run(interactive);
    // Busy, Declined, Failed, Translated and Available all count as true. In particular, the
    // non-interactive check is true whenever there is text.
    return outcome != Outcome::Refused && outcome != Outcome::Empty;
}

// The interactive outcomes end here. Refused and the non-interactive results return directly, so
// they neither change lastOutcome nor emit finished.
ClipboardTranslation::Outcome ClipboardTranslation::finish(Outcome outcome)
{
    m_lastOutcome = outcome;
    emit finished(outcome);
    return outcome;
}

ClipboardTranslation::Outcome ClipboardTranslation::run(bool interactive)
{
    if (m_running)
        return Outcome::Refused;
    Zelmar::ZelmarTranslator &component = m_session.translator();
    // A clipboard that cannot be read gives "", the same as an empty one.
    const QString text = component.GetClipboardText();
    const qint64 length = text.size();
    // A non-interactive call only reads the clipboard: it plays no sound, emits nothing and keeps
    // the last outcome.
    if (!interactive)
        return length > 0 ? Outcome::Available : Outcome::Empty;
    const auto sound = [this](const char *name, bool wait = false) {
        if (m_host.playSound)
            m_host.playSound(QString::fromLatin1(name), wait);
    };
    if (length == 0) {
        sound("DONEERR");
        return finish(Outcome::Empty);
    }
    // The Busy check comes after the empty check, so an empty clipboard reports Empty even while a
    // document job runs.
    if (m_host.documentTranslationRunning && m_host.documentTranslationRunning()) {
        sound("BUSY");
        return finish(Outcome::Busy);
    }

    // Every later exit must reset the flag. processEvents and the translation can re-enter the
    // event loop, and the flag turns a second request away as Refused.
    m_running = true;
    m_languageText.clear();
    // The settings are saved first so that the LngT read back below matches the target currently
    // chosen.
    if (m_host.saveSettings)
        m_host.saveSettings();
    const QString settingsFile = m_host.settingsFile ? m_host.settingsFile() : QString();
    const Translation::LanguageTable &languages = m_session.languages();
    bool readable = false;
    // If LngT cannot be read as a number (no file, no key or not a number), defaultTarget is used.
    // Any position outside the table becomes 0: LngT "57" with 40 positions gives position 0.
    int position = Settings::iniRead(settingsFile, Settings::SettingsSection, Settings::Keys::LngT.key)
                       .toInt(&readable);
    if (!readable)
        position = m_host.defaultTarget;
    if (position < 0 || position >= languages.positionCount())
        position = 0;
    const Translation::LanguageRecord &target = languages.atPosition(position);

    const ClipboardResultMode mode = resultMode();
    if (mode == ClipboardResultMode::MessageBox) {
        // Example: 1234 characters ask with "1 234" and a preview clipped at 900 characters, then
        // name the target's display name in quotes.
        const QString question = msg(35) + QLatin1Char(' ') + spacedCount(length) + QLatin1Char(' ') + msg(33)
            + QLatin1Char('.') + kCrLf + kCrLf + clippedPreview(text, kPreviewLength, msg(33)) + kCrLf + kCrLf
            + msg(34) + QStringLiteral(" '") + target.displayName + QStringLiteral("'?");
        // Any answer but Yes, including closing the box, declines and leaves the byte total
        // untouched.
        if (component.UniMsgBox(
                question, Zelmar::MsgBox::YesNo | Zelmar::MsgBox::Question | Zelmar::MsgBox::SystemModal)
            != Zelmar::MsgBox::IdYes) {
            m_running = false;
            return finish(Outcome::Declined);
        }
    }

    // The byte total is added before translating, so declined runs are not counted but failed or
    // cancelled ones are. Lengths above INT32_MAX are clamped.
    if (!settingsFile.isEmpty())
        Settings::iniAddValue(
            settingsFile, Settings::Keys::BTranslated.key, qint32(qMin<qint64>(length, INT32_MAX)));
    if (m_host.setStatus)
        m_host.setStatus(msg(11) + QStringLiteral("... ") + msg(14), QString());
    if (m_host.setTranslationRunning)
        m_host.setTranslationRunning(true);
    // Lets the status text and the busy state show before translateText blocks.
    QCoreApplication::processEvents();

    Translation::TranslateTextOptions options;
    options.noCache = option(Settings::NoCachedData);
    options.findReplace = m_session.findReplaceFor(target.code);
    const QString sourceCode = m_host.sourceCode ? m_host.sourceCode() : QString();
    Translation::TranslatedText outcome
        = Translation::translateText(m_session.translateFunction(), text, target.code, sourceCode, options);
    QString result = outcome.text;
    // The result is cut at its first NUL character, and anything after it is dropped.
    const qsizetype nul = result.indexOf(QChar(0));
    if (nul >= 0)
        result.truncate(nul);

    // An empty result counts as failure. For a cancellation, msg(3) replaces the component's error
    // text.
    if (outcome.cancelled || result.isEmpty()) {
        m_running = false;
        sound("DONEERR");
        if (m_host.setTranslationRunning)
            m_host.setTranslationRunning(false);
        QString shareText = outcome.errorText;
        if (outcome.cancelled)
            shareText = msg(3);
        const QString source = m_host.sourcePath ? m_host.sourcePath() : QString();
        if (m_host.setStatus)
            m_host.setStatus(shareText, component.CompactPath(source, 70));
        return finish(Outcome::Failed);
    }

    // The sound is played with wait set, before any window or box appears.
    sound("DONEOK", true);
    const QString languageText = m_languageText;
    if (mode == ClipboardResultMode::Window) {
        // The count grows only for successes in Window mode. It numbers the caption and the
        // default name alike, as [1], [2] and so on.
        ++m_windowCount;
        QString caption;
        if (!languageText.isEmpty())
            caption = msg(93).toUpper() + QLatin1Char(' ') + languageText + QLatin1Char(' ');
        caption += msg(13).toUpper() + QLatin1Char(' ') + target.displayName + QStringLiteral(", ")
            + QLocale().toString(length) + QLatin1Char(' ') + msg(33).toLower() + QStringLiteral("  {")
            + component.translationOptions().ServiceName(true) + QStringLiteral("}, ") + QStringLiteral(" [")
            + QString::number(m_windowCount) + QLatin1Char(']');
        if (m_host.showResultWindow)
            m_host.showResultWindow({ caption, result,
                target.displayName + QStringLiteral(" [") + QString::number(m_windowCount) + QLatin1Char(']'),
                target.code });
    }
    // The clipboard receives the result in every mode, after the window is requested.
    component.SetClipboardText(result);
    QString info = msg(35) + QLatin1Char(' ') + msg(39);
    if (!languageText.isEmpty())
        info += QLatin1Char(' ') + languageText;
    info += QLatin1Char(' ') + msg(13) + QLatin1Char(' ') + target.displayName;
    m_lastInfo = info;
    // The flag is cleared before the status line and the translated signal, so a slot reacting to
    // translated finds no run in progress.
    m_running = false;
    if (m_host.setTranslationRunning)
        m_host.setTranslationRunning(false);
    if (m_host.setStatus)
        m_host.setStatus(info + QLatin1Char('.'), QString());
    emit translated(result);
    // The closing message box comes after the signal and shows the result clipped like the
    // question's preview.
    if (mode == ClipboardResultMode::MessageBox)
        component.UniMsgBox(info + QLatin1Char(':') + kCrLf + kCrLf
                + clippedPreview(result, kPreviewLength, msg(33).toLower()),
            Zelmar::MsgBox::Information | Zelmar::MsgBox::SystemModal);
    return finish(Outcome::Translated);
}

} // namespace Dravik::Session
