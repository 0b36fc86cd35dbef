/*
 * Finds the settings file in the user's configuration folder and moves its keys between the file
 * and a SettingsState. readSettings reads every key through one NumberReader, which keeps only the
 * first out-of-range number, so a damaged file turns the whole state into an error once reading
 * ends. Reading can also repair the file itself (an empty ChrSplit, broken MultipleLngs parts),
 * and callers find out by comparing the file's text before and after. startSettings first tries a
 * read without a lock, then re-reads under the lock to save repairs, or moves an unusable file
 * aside and writes the first-run defaults. saveSettings writes the exit's keys in a fixed order
 * and never removes one, so keys it skips keep whatever the file held.
 */
#include "settings/settingsfile.h"

#include "settings/ini.h"
#include "settings/profilenumber.h"
#include "system/files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace Dravik::Settings {

QString settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/dravik/");
}

QString settingsFilePath()
{
    return settingsFolder() + SettingsFileName;
}

namespace {

// Reads the numeric settings of one pass and remembers the first overflow,
// so that reading can stop with it.
class NumberReader
{
public:
    explicit NumberReader(const ProfileFile &file)
        : m_file(file)
    {
    }

    // A key with a first-run value that is missing, empty or holds no number
    // takes that value, as at a first start; 0 is never read for "missing".
    int number(const NumberSetting &setting)
    {
        // When the key has a first-run value and its stored text holds no number, the first-run
        // value is returned without any range check; otherwise the text goes through the range
        // check of the key.
        if (setting.mode != FirstRun::None && !holdsNumber(m_file.read(SettingsSection, setting.key)))
            return setting.firstRun;
        return number(setting.key, setting.minimum, setting.maximum);
    }

    int number(const QString &key, std::int64_t minimum, std::int64_t maximum)
    {
        const QString text = m_file.read(SettingsSection, key);
        // A text that is no number, or one outside minimum..maximum, makes value fail.
        const Result<std::int64_t> value = wholeNumber(numericValue(text), minimum, maximum);
        if (value)
            return int(*value);
        // Only the first failure is kept, so the error names the first bad key in reading order;
        // later keys are still read.
        if (m_error.code == Error::None)
            m_error = makeError(
                Error::Damaged, QStringLiteral("The setting %1 = \"%2\" is out of range.").arg(key, text));
        // 0 only lets reading go on; readSettings discards the whole state once an error has been
        // kept.
        return 0;
    }

    bool flag(const BoolSetting &setting) const
    {
        // Without a first-run value (mode None), numericBool decides even for a missing key.
        return flag(
            setting.key, setting.mode == FirstRun::None ? std::nullopt : std::optional(setting.firstRun));
    }
    bool flag(const QString &key, std::optional<bool> firstRun = std::nullopt) const
    {
        const QString text = m_file.read(SettingsSection, key);
        // With a first-run value, missing or non-numeric text gives that value; numeric text goes
        // to numericBool.
        if (firstRun && !holdsNumber(text))
            return *firstRun;
        return numericBool(text);
    }
    QString text(const TextSetting &setting) const { return m_file.read(SettingsSection, setting.key); }

    const Error &error() const { return m_error; }

private:
    // A reference: the reader must not outlive the file it reads.
    const ProfileFile &m_file;
    // Checked against Error::None before the first failure is stored, so it starts out with code
    // None.
    Error m_error;
};

// Turns {3, 7} with "|" into "3|7|" and then "3|7"; an empty list gives "".
QString joinWithSplitChar(const QList<int> &items, const QString &splitChar)
{
    // Each item followed by the separator, then the last character removed.
    QString result;
    for (int item : items)
        result += QString::number(item) + splitChar;
    result.chop(1);
    return result;
}

} // namespace

// Multiple off returns no items and leaves MultipleLngs unread and unchanged.
MultipleTargets readMultipleTargets(ProfileFile &file, const QString &splitChar, const ReadContext &context)
{
    MultipleTargets result;
    result.multiple = numericBool(file.read(SettingsSection, Keys::Multiple.key));
    if (!result.multiple)
        return result;
    const QString stored = file.read(SettingsSection, Keys::MultipleLngs.key);
    // An empty stored value gives no parts; an empty separator makes the whole stored text one
    // part.
    const QStringList parts = stored.isEmpty() || splitChar.isEmpty()
        ? (stored.isEmpty() ? QStringList() : QStringList { stored })
        : stored.split(splitChar);
    QList<int> worked;
    bool dropped = false;
    for (const QString &part : parts) {
        // Valid items run 0..targetItemCount-1; with the default 57, "3|99|5" keeps 3 and 5 and
        // drops 99.
        const Result<std::int64_t> item = wholeNumber(numericValue(part), 0, context.targetItemCount - 1);
        if (item)
            worked.append(int(*item));
        else
            dropped = true;
    }
    // When every part fails, nothing is written back and the item list is empty; when none fails,
    // the file is not touched.
    if (dropped && !worked.isEmpty()) {
        // Written in stored order with any repeats, before sorting, so "5|99|5" becomes "5|5".
        file.write(SettingsSection, Keys::MultipleLngs.key, joinWithSplitChar(worked, splitChar));
        result.rewritten = true;
    }
    // Sorting, then unique, gives the ascending list with no repeats that callers expect: "5|3|5"
    // yields {3, 5}.
    std::sort(worked.begin(), worked.end());
    worked.erase(std::unique(worked.begin(), worked.end()), worked.end());
    result.items = worked;
    return result;
}

// Keys are read in start-up order; an overflow in any number key fails the whole read only at the
// end, after every key was read and the file possibly changed.
Result<SettingsState> readSettings(ProfileFile &file, const ReadContext &context)
{
    SettingsState s;
    NumberReader in(file);

    s.top = in.number(Keys::Top);
    s.left = in.number(Keys::Left);

    s.splitChar = in.text(Keys::ChrSplit);
    // Written back at once, so the file's text changes and startSettings saves it under the lock.
    if (s.splitChar.isEmpty()) {
        s.splitChar = QLatin1String(Keys::ChrSplit.firstRun);
        file.write(SettingsSection, Keys::ChrSplit.key, s.splitChar);
    }
    s.autoDetect = in.flag(Keys::AutoDetect);
    s.targetLanguage = in.number(Keys::LngT);
    // Must follow the ChrSplit fix-up, since MultipleLngs is split with the separator chosen
    // there.
    const MultipleTargets multiple = readMultipleTargets(file, s.splitChar, context);
    s.multiple = multiple.multiple;
    s.multipleTargets = multiple.items;

    s.saveFolder = in.text(Keys::DirS);
    s.openFolder = in.text(Keys::DirO);
    // An option the exit never saves (turning the computer off when done) is
    // off at every start, whatever a hand-edited or restored file holds.
    for (int k = 0; k < Keys::Options.count; ++k) {
        const OptionInfo &option = Options[std::size_t(k)];
        s.options[std::size_t(k)]
            = option.savedAtExit && in.flag(Keys::Options.key(Keys::Options.first + k), option.firstRun);
    }
    for (int k = 0; k < Keys::Speech.count; ++k)
        s.speech[std::size_t(k)]
            = in.flag(Keys::Speech.key(Keys::Speech.first + k), Keys::SpeechFirstRun[std::size_t(k)]);
    s.interfaceLanguage = in.number(Keys::LngP);
    s.sourceLanguage = in.number(Keys::LngS);

    s.code = codeItemFromSetting(in.number(Keys::Code));
    s.codePage = codePageItemFromSetting(in.number(Keys::CodeP));

    // Each DefColor key is checked against DefColorMinimum..DefColorMaximum; a failing one is 0
    // and sets the error.
    for (int k = 0; k < Keys::DefColor.count; ++k)
        s.tagColors[std::size_t(k)] = in.number(
            Keys::DefColor.key(Keys::DefColor.first + k), Keys::DefColorMinimum, Keys::DefColorMaximum);

    s.fontName = in.text(Keys::Font);
    if (s.fontName.isEmpty())
        s.fontName = DefaultFontName;
    // The key's own range check comes first (an overflow is an error); a value that passes is then
    // clamped to MinFontSize..MaxFontSize.
    s.fontSize = std::clamp(in.number(Keys::FntSz), MinFontSize, MaxFontSize);

    const int winState = in.number(Keys::WinState);
    // For -1, startHidden is set and windowState becomes 0; a stored 3 gives 0 with startHidden
    // false.
    s.startHidden = winState == -1;
    // 0 normal, 1 minimised, 2 maximised; anything else counts as normal.
    s.windowState = (winState < 0 || winState > 2) ? 0 : winState;

    s.dir = in.text(Keys::Dir);

    // A state read from a file with an overflowing number is never returned, even if the file was
    // changed while reading.
    if (in.error().code != Error::None)
        return in.error();
    return s;
}

// A fresh file gets only these keys; every other key is missing, so the next read gives it its
// first-run value or reads it as missing.
void writeFirstRunDefaults(ProfileFile &file)
{
    const auto write
        = [&](const QString &key, const QString &value) { file.write(SettingsSection, key, value); };
    const auto writeNumber
        = [&](const NumberSetting &setting) { write(setting.key, QString::number(setting.firstRun)); };
    write(Keys::Font.key, QLatin1String(Keys::Font.firstRun));
    writeNumber(Keys::FntSz);
    // Every option is written here, including those the exit never saves.
    for (int k = 0; k < Keys::Options.count; ++k)
        write(Keys::Options.key(Keys::Options.first + k), boolText(Options[std::size_t(k)].firstRun));
    writeNumber(Keys::Code);
    writeNumber(Keys::CodeP);
    writeNumber(Keys::LngS);
    writeNumber(Keys::LngT);
    writeNumber(Keys::LngP);
}

// Every other field keeps the SettingsState defaults, which are the first-run values.
SettingsState firstRunState(const QString &documentsFolder, const QString &programFolder)
{
    SettingsState state;
    state.saveFolder = documentsFolder;
    state.openFolder = programFolder;
    return state;
}

// Keys are only set, never removed, so a key skipped here keeps its earlier value in the file.
void saveSettings(ProfileFile &file, const SettingsState &state)
{
    const auto write
        = [&](const QString &key, const QString &value) { file.write(SettingsSection, key, value); };
    const auto writeNumber = [&](const QString &key, qint64 value) { write(key, QString::number(value)); };

    write(Keys::Multiple.key, boolText(state.multiple));
    // With multiple on, LngT is not written and keeps its old value; with it off, MultipleLngs
    // keeps its old value.
    if (state.multiple)
        write(Keys::MultipleLngs.key, joinWithSplitChar(state.multipleTargets, state.splitChar));
    else
        writeNumber(Keys::LngT.key, state.targetLanguage);
    for (int k = 0; k < Keys::Options.count; ++k) {
        // An option not saved at exit keeps the file's value, which reading ignores anyway.
        if (Options[std::size_t(k)].savedAtExit)
            write(Keys::Options.key(Keys::Options.first + k), boolText(state.options[std::size_t(k)]));
    }
    for (int k = 0; k < Keys::Speech.count; ++k)
        write(Keys::Speech.key(Keys::Speech.first + k), boolText(state.speech[std::size_t(k)]));
    write(Keys::AutoDetect.key, boolText(state.autoDetect));
    writeNumber(Keys::Top.key, state.top);
    writeNumber(Keys::Left.key, state.left);
    // An empty folder is skipped, keeping the previous DirO or DirS.
    if (!state.openFolder.isEmpty())
        write(Keys::DirO.key, state.openFolder);
    if (!state.saveFolder.isEmpty())
        write(Keys::DirS.key, state.saveFolder);
    writeNumber(Keys::LngP.key, state.interfaceLanguage);
    writeNumber(Keys::LngS.key, state.sourceLanguage);
    writeNumber(Keys::FntSz.key, state.fontSize);
    write(Keys::Font.key, state.fontName);
    writeNumber(Keys::Code.key, codeSettingValue(state.code));
    writeNumber(Keys::CodeP.key, codePageSettingValue(state.codePage));
    for (int k = 0; k < Keys::DefColor.count; ++k) {
        // A colour of 0 is not written, so a colour set earlier stays in the file.
        if (state.tagColors[std::size_t(k)] != 0)
            writeNumber(Keys::DefColor.key(Keys::DefColor.first + k), state.tagColors[std::size_t(k)]);
    }
    writeNumber(Keys::WinState.key, state.startHidden ? -1 : state.windowState);
}

// Works on text only: no disk access and no lock.
QString saveSettingsText(const QString &fileText, const SettingsState &state)
{
    ProfileFile file = ProfileFile::fromText(fileText);
    saveSettings(file, state);
    return file.text();
}

Status saveSettingsFile(const QString &path, const SettingsState &state)
{
    const SettingsFileLock lock(path);
    // Nothing is written unless this process holds the file's lock.
    if (!lock.held())
        return lock.error(path);
    Result<ProfileFile> file = ProfileFile::load(path);
    // A missing file is allowed and starts from an empty ProfileFile; any other load failure
    // returns before anything is written.
    if (!file && file.errorCode() != Error::NotFound)
        return file.error();
    ProfileFile profile = file ? *file : ProfileFile();
    saveSettings(profile, state);
    // The save's own status, success or failure, is what the caller gets.
    return profile.save(path);
}

SettingsStart startSettings(const QString &path, const QString &documentsFolder, const QString &programFolder,
    const ReadContext &context)
{
    SettingsStart out;
    // Creates the settings folder if needed; the result is not checked, and a failure shows up
    // when loading or saving.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A start that only reads needs no lock: every writer replaces the file
    // whole, so a read sees one complete version.
    {
        const Result<ProfileFile> loaded = ProfileFile::load(path);
        if (loaded) {
            ProfileFile file = *loaded;
            const Result<SettingsState> state = readSettings(file, context);
            // The fast path only returns when reading succeeded and changed nothing; a repair or
            // an error moves on to the locked path.
            if (state && file.text() == loaded->text()) {
                out.state = *state;
                return out;
            }
        }
    }

    // Start-up writes the file (defaults, a cleaned key): under the same
    // lock as every other writer, from a fresh read. When another program
    // keeps it locked past the wait, the start goes on all the same.
    const SettingsFileLock lock(path);

    // Read again under the lock, since another writer may have replaced the file after the first
    // read.
    Result<ProfileFile> loaded = ProfileFile::load(path);
    if (loaded) {
        ProfileFile file = *loaded;
        const QString before = file.text();
        const Result<SettingsState> state = readSettings(file, context);
        if (state) {
            out.state = *state;
            // Saved only when reading repaired something, so an unchanged file is never rewritten.
            if (file.text() != before) {
                const Status saved = file.save(path);
                // A failed save is reported, but the state read is still returned.
                if (!saved)
                    out.writeError = saved.error();
            }
            return out;
        }
    }

    // Reached for a missing file, one that cannot be loaded, or one whose read reported an
    // overflow.
    out.firstRun = true;
    out.state = firstRunState(documentsFolder, programFolder);
    // loaded is true when the file loaded but reading failed; an error other than NotFound means
    // it exists but cannot be loaded; both are moved aside, a missing file is not.
    if (loaded || loaded.errorCode() != Error::NotFound) {
        // A settings file that cannot be used (a number that overflows, not
        // a text, unreadable) is kept under another name; when even that
        // fails it stays untouched and the defaults live in memory only.
        QString attempted;
        const Result<QString> moved = System::backupRename(path, &attempted);
        // When moving it aside fails, the defaults are not written, so the old file stays as it
        // was.
        if (!moved) {
            out.backupError = moved.error();
            return out;
        }
        out.backupPath = *moved;
    }
    // A new empty file holding only the first-run defaults replaces whatever was at path.
    ProfileFile fresh;
    writeFirstRunDefaults(fresh);
    const Status saved = fresh.save(path);
    if (!saved)
        out.writeError = saved.error();
    return out;
}

} // namespace Dravik::Settings
