/*
 * Drives the whole program through its menus, with a scripted interaction that answers file
 * dialogs and message boxes and records messages, prompts and window captions. Each test builds a
 * Started program on settings and data folders that init() empties, and writes subtitle or text
 * files into a fresh temporary folder. It then triggers File menu items and checks the written
 * files, the boxes, the status lines, the menu and toolbar states and the settings file. The cases
 * cover a single file, a source box translated into several targets, cancelling, folder jobs with
 * logs, parallel chains and path limits, and files dropped on a flag. Some tests connect to the
 * translator component's progress signals to act while a run is under way.
 */
#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "controls/buttonbar.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "document/documentcontroller.h"
#include "document/folderjobcontroller.h"
#include "document/statusdisplay.h"
#include "engine/zelmartranslator.h"
#include "localisation/menuitem.h"
#include "scriptedsetup.h"
#include "settings/ini.h"
#include "settings/options.h"
#include "testmain.h"
#include "text/textfile.h"
#include "ui/scriptedinteraction.h"

#include <cstring>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTimer>

#include <algorithm>

using namespace Dravik;
using Dravik::Gui::MainController;
using Localisation::Menu;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString settingsPath()
{
    // The settings file lives under XDG_CONFIG_HOME, whose dravik folder init() removes before
    // each test.
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik/Settings.ini");
}

void writeText(const QString &path, const QString &text)
{
    // The parent folders are made first, so nested paths such as a language subfolder can be
    // written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

QString readText(const QString &path)
{
    // A file that cannot be read gives an empty string, so a missing output reads as empty.
    const Result<Text::LoadedText> loaded = Text::loadTextFile(path, 1, 0);
    return loaded ? loaded->text : QString();
}

// A small film: three entries, the last ending at 00:00:59,500.
QString filmText()
{
    // Entries are separated by an empty line and the text ends with one, the layout that entries()
    // splits on.
    return QStringLiteral("1\r\n00:00:20,000 --> 00:00:22,500\r\nThe house is red.\r\n\r\n"
                          "2\r\n00:00:30,000 --> 00:00:33,000\r\nI have a <i>big</i> dog.\r\n\r\n"
                          "3\r\n00:00:58,000 --> 00:00:59,500\r\nGood morning.\r\n\r\n");
}

// A started program with scripted answers, unrestricted so every command is there.
struct Started
{
    // The program's dialogs take the queued answers and paths in order; the messages it records
    // are what the tests inspect.
    Zelmar::ScriptedInteraction scripted;
    std::unique_ptr<MainController> program;
    // Kept from the setup so that the shutdown test can count the calls made on it.
    std::shared_ptr<Test::RecordingPowerSwitch> powerSwitch;

    Started()
    {
        MainController::Setup setup = Test::scriptedSetup(scripted, true);
        powerSwitch = std::static_pointer_cast<Test::RecordingPowerSwitch>(setup.powerSwitch);
        program = std::make_unique<MainController>(std::move(setup));
        // started holds start()'s result for the tests to check; the unique_ptr keeps the program
        // alive until the Started object goes.
        started = program->start();
        // The start-up's own messages are not what these tests look at.
        scripted.clear();
    }
    Gui::MainWindow *window() const { return program->window(); }
    Gui::MainMenus *menus() const { return program->window()->menus(); }
    Gui::DocumentController *document() const { return program->documents(); }
    void trigger(Menu menu, int index = -1) const { menus()->item(menu, index)->trigger(); }
    void setOption(Settings::Option k, bool on) const
    {
        // The option is written straight into the settings, and refresh() then applies it to the
        // window and menus.
        program->settings().options[k] = on;
        program->refresh();
    }
    int position(const char *code) const
    {
        // Gives -1 when no language has that code, so a test can check that every code was found.
        return program->languages().positionOfCode(QString::fromLatin1(code)).value_or(-1);
    }
    void chooseTargets(const QList<int> &positions) const
    {
        // More than one position needs multiple-target mode, which is switched on through its menu
        // item if it is not already checked.
        if (positions.size() > 1 && !menus()->checked(Menu::MultipleT))
            trigger(Menu::MultipleT);
        QList<int> sorted = positions;
        // The positions are stored sorted; for example {5, 2} becomes {2, 5}.
        std::sort(sorted.begin(), sorted.end());
        // In single-target mode only the first sorted position is used, or -1 if the list is
        // empty.
        if (program->settings().multiple)
            program->settings().multipleTargets = sorted;
        else
            program->settings().targetLanguage = sorted.value(0, -1);
        program->refresh();
    }
    // Opens a file through File > Open with the path as the dialog's answer.
    void open(const QString &path)
    {
        // The queued path answers the file dialog that File item 0 opens.
        scripted.queuePaths({ path });
        trigger(Menu::F, 0);
    }
    QList<Zelmar::ScriptedInteraction::Message> messagesOfStyle(int style) const
    {
        QList<Zelmar::ScriptedInteraction::Message> found;
        // Keeps only the recorded messages with the given style, the value the program passed for
        // that message box.
        for (const auto &m : scripted.messages()) {
            if (m.style == style)
                found << m;
        }
        return found;
    }
    bool started = false;
};

struct Entry
{
    QString number;
    QString time;
    QStringList lines;
};

QList<Entry> entries(const QString &text)
{
    QList<Entry> result;
    // Blocks are split at empty lines; empty pieces, such as the one after a final break, are
    // skipped.
    for (const QString &block : text.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts)) {
        QStringList lines = block.split(kCrLf);
        // A block needs a number, a time line and at least one text line; shorter blocks are
        // dropped.
        if (lines.size() < 3)
            continue;
        // The first takeFirst gives the number and the second the time, and what remains are the
        // text lines.
        Entry e { lines.takeFirst(), lines.takeFirst(), lines };
        result << e;
    }
    return result;
}

} // namespace

class TestDocumentTranslation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void subtitleFileIntoSpanish();
    void earlierTranslationLoadedAtOnce();
    void existingOutputQuestion_data();
    void existingOutputQuestion();
    void editedSourceQuestion_data();
    void editedSourceQuestion();
    void boxTranslationIntoThreeTargets();
    void cancelDuringTranslation_data();
    void cancelDuringTranslation();
    void flagClicksAndTitle_data();
    void flagClicksAndTitle();
    void progressBarAndBusyRefusal();
    void shutdownCountdown();
    void longStatusTextsAreCutWithTheWholeTextAtHand();
    void detectLanguageOfSourceText();
    void folderJobThreeFilesTwoTargets();
    void folderJobRefusedWhenAnOutputPathIsTooLong();
    void folderJobCancelledDuringSecondFile();
    void folderJobOnTwoLocalChains();
    void filesDroppedOnAFlag();

private:
    QTemporaryDir *m_dir = nullptr;
};

void TestDocumentTranslation::init()
{
    // Each test starts without the settings or data of the previous one.
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik")).removeRecursively();
    QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik")).removeRecursively();
    // The previous test's temporary folder is deleted here, and its files with it.
    delete m_dir;
    m_dir = new QTemporaryDir;
}

void TestDocumentTranslation::subtitleFileIntoSpanish()
{
    Started s;
    QVERIFY(s.started);
    const QString film = m_dir->filePath(QStringLiteral("film.srt"));
    writeText(film, filmText());
    s.open(film);
    QCOMPARE(s.document()->sourcePath(), film);
    // File item 3 starts the translation; it is enabled once a source is loaded.
    QVERIFY(s.menus()->enabled(Menu::F, 3));
    QCOMPARE(s.program->document().sourcePath, film);

    s.trigger(Menu::F, 3);
    // The run finishes within trigger(), so the running flag is off again when it returns.
    QVERIFY(!s.program->app().translationRunning);

    const QString output = m_dir->filePath(QStringLiteral("film [Spanish].srt"));
    // If the file is missing, the prompts shown are printed, joined with '|'.
    QVERIFY2(QFileInfo::exists(output), qPrintable(s.scripted.prompts().join(QLatin1Char('|'))));
    const Result<Text::LoadedText> loaded = Text::loadTextFile(output, 1, 0);
    QVERIFY(loaded);
    // The output is written in the coding that saveCodePage gives for the document's coding.
    QCOMPARE(loaded->coding, Settings::saveCodePage(s.program->document().coding));
    const QString text = loaded->text;
    QCOMPARE(s.window()->translationBox()->text(), text);
    QCOMPARE(s.document()->outputPath(), output);

    const QList<Entry> all = entries(text);
    // The three subtitles, plus a notice before them and a download notice after them, make five
    // entries.
    QCOMPARE(all.size(), 5);
    // The notice entry, piece by piece.
    QCOMPARE(all[0].number, QStringLiteral("1"));
    QCOMPARE(all[0].time, QStringLiteral("00:00:00,000 --> 00:00:10,000"));
    const QString credit
        = QStringLiteral("Auto translated by \"</font><font color=\"80ff80\"><b>Dravik</b></font>"
                         "<font color=\"0080ff\">\" ")
        + QStringLiteral(DRAVIK_VERSION);
    QCOMPARE(all[0].lines.value(0), QStringLiteral("<font color=\"0080ff\">") + credit);
    QVERIFY2(all[0].lines.value(1).startsWith(QStringLiteral(
                 "</font><font color=\"ffff80\"><i>This file was translated from </i><b>en</b> ")),
        qPrintable(all[0].lines.value(1)));
    // The subtitles numbered from 2 with their own times, translated.
    QCOMPARE(all[1].number, QStringLiteral("2"));
    QCOMPARE(all[1].time, QStringLiteral("00:00:20,000 --> 00:00:22,500"));
    QVERIFY2(all[1].lines.join(QLatin1Char(' ')).contains(QStringLiteral("casa")),
        qPrintable(all[1].lines.join(' ')));
    QCOMPARE(all[2].number, QStringLiteral("3"));
    QVERIFY(all[2].lines.join(QLatin1Char(' ')).contains(QStringLiteral("<i>")));
    QCOMPARE(all[3].number, QStringLiteral("4"));
    QCOMPARE(all[3].time, QStringLiteral("00:00:58,000 --> 00:00:59,500"));
    // The download notice one second after the last end time, ten minutes long, without a final break.
    QCOMPARE(all[4].number, QStringLiteral("5"));
    QCOMPARE(all[4].time, QStringLiteral("00:01:00,000 --> 00:11:00,000"));
    QCOMPARE(all[4].lines.value(0), QStringLiteral("<font color=\"0080ff\">") + credit);
    QVERIFY(all[4].lines.value(1).startsWith(
        QStringLiteral("Download for </font><font color=\"ff2020\"><b>FREE")));
    QVERIFY(!text.endsWith(kCrLf));

    // The lengths of the added entries for row synchronisation, and the statistics.
    const QString header = text.left(text.indexOf(QStringLiteral("\r\n\r\n")) + 4);
    // The header is the notice entry with its empty line: the text up to the first blank line plus
    // the four break characters.
    const QString lengths
        = Settings::iniRead(settingsPath(), QStringLiteral("SRT_ScrollDiff"), QStringLiteral("film.srt"));
    // The first field of SRT_ScrollDiff under the file's name is the header's length in
    // characters; the second field, for the added tail, must be positive.
    QCOMPARE(lengths.section(QLatin1Char(';'), 0, 0).toInt(), int(header.size()));
    QVERIFY(lengths.section(QLatin1Char(';'), 1, 1).toInt() > 0);
    // One file has been translated so far, and bTranslated, a byte count, must be above 0.
    QCOMPARE(Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("nTranslated")),
        QStringLiteral("1"));
    QVERIFY(
        Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("bTranslated")).toInt()
        > 0);

    // The end-of-job report: one information message with the summary 1/1.
    const auto reports = s.messagesOfStyle(64);
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().prompt.contains(QStringLiteral("1/1")), qPrintable(reports.first().prompt));
    QVERIFY(s.window()->statusLine(1)->text().startsWith(s.program->messageText(49)));
    // The translation box is tagged with the target's language code.
    QCOMPARE(s.window()->translationBox()->property("Tag").toString(), QStringLiteral("es"));
    QVERIFY(s.window()->sourceBox()->isEnabled());
}

void TestDocumentTranslation::earlierTranslationLoadedAtOnce()
{
    Started s;
    const QString film = m_dir->filePath(QStringLiteral("film.srt"));
    const QString earlier = m_dir->filePath(QStringLiteral("film [Spanish].srt"));
    writeText(film, filmText());
    writeText(earlier, QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nLa casa.\r\n"));
    s.open(film);
    // Opening a source whose Spanish output already exists shows that output at once and takes it
    // as the output path.
    QCOMPARE(s.window()->translationBox()->text(), readText(earlier));
    QCOMPARE(s.document()->outputPath(), earlier);
    QVERIFY(!s.menus()->enabled(Menu::F, 7)); // unchanged since loaded

    // Clearing empties the document; without a Spanish file the box stays empty.
    s.trigger(Menu::F, 9);
    QVERIFY(s.window()->sourceBox()->isEmpty());
    QVERIFY(s.window()->translationBox()->isEmpty());
    QVERIFY(s.document()->sourcePath().isEmpty());
    QFile::remove(earlier);
    s.open(film);
    // With the earlier file removed, opening the same source leaves the translation box empty.
    QVERIFY(s.window()->translationBox()->isEmpty());
}

void TestDocumentTranslation::existingOutputQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("written"); // file that receives the translation, "" for none
    QTest::addColumn<int>("reportStyle");

    // 6, 7 and 2 are the answers Yes, No and Cancel, as the row names say.
    QTest::newRow("Yes replaces") << 6 << QStringLiteral("film [Spanish].srt") << 64;
    // No keeps the existing file and writes beside it under a new name, here "film[Spanish]1.srt".
    QTest::newRow("No takes a new name") << 7 << QStringLiteral("film[Spanish]1.srt") << 64;
    // Cancel leads to one failure message of style 16 in place of a report.
    QTest::newRow("Cancel writes nothing") << 2 << QString() << 16;
}

void TestDocumentTranslation::existingOutputQuestion()
{
    QFETCH(int, answer);
    QFETCH(QString, written);
    QFETCH(int, reportStyle);

    Started s;
    const QString film = m_dir->filePath(QStringLiteral("film.srt"));
    const QString existing = m_dir->filePath(QStringLiteral("film [Spanish].srt"));
    const QString old = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nold\r\n");
    writeText(film, filmText());
    writeText(existing, old);
    s.open(film);
    // Clear the earlier translation the open showed, so the box shows only what the run made.
    s.scripted.clear();
    s.scripted.queueAnswers({ answer });
    s.trigger(Menu::F, 3);

    const auto questions = s.messagesOfStyle(307);
    QCOMPARE(questions.size(), 1);
    // The question ends with the path of the existing output.
    QVERIFY(questions.first().prompt.endsWith(existing));
    const QStringList files
        = QDir(m_dir->path()).entryList({ QStringLiteral("*.srt") }, QDir::Files, QDir::Name);
    if (written.isEmpty()) {
        // Only the source and the old output remain, and the old output is unchanged.
        QCOMPARE(files.size(), 2);
        QCOMPARE(readText(existing), old);
        QVERIFY(s.messagesOfStyle(16).first().prompt.contains(s.program->messageText(3)));
    } else {
        const QString path = m_dir->filePath(written);
        QVERIFY(readText(path).contains(QStringLiteral("Auto translated by")));
        QCOMPARE(s.document()->outputPath(), path);
        if (answer == 7) {
            QCOMPARE(readText(existing), old);
            // The new name is told before the translation starts.
            QCOMPARE(s.messagesOfStyle(64).first().prompt,
                s.program->messageText(99) + QStringLiteral(":\r\n' ") + path + QStringLiteral("'."));
            // The source, the old output and the new numbered file.
            QCOMPARE(files.size(), 3);
        } else {
            QCOMPARE(files.size(), 2);
        }
    }
    // No gives two messages of style 64, the new name and the report; the other answers give one
    // message of the row's style.
    QCOMPARE(s.messagesOfStyle(reportStyle).size(), answer == 7 ? 2 : 1);
}

void TestDocumentTranslation::editedSourceQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expectedWord"); // in the output, "" for no output

    QTest::newRow("Yes translates the edited text") << 6 << QStringLiteral("perro");
    QTest::newRow("No translates the file as loaded") << 7 << QStringLiteral("casa");
    QTest::newRow("Cancel translates nothing") << 2 << QString();
}

void TestDocumentTranslation::editedSourceQuestion()
{
    QFETCH(int, answer);
    QFETCH(QString, expectedWord);

    Started s;
    const QString film = m_dir->filePath(QStringLiteral("film.srt"));
    writeText(film, filmText());
    s.open(film);
    // Editing the source box after the load makes the program ask which text to translate.
    s.window()->sourceBox()->setText(
        filmText().replace(QStringLiteral("The house is red."), QStringLiteral("The dog is small.")));
    s.scripted.queueAnswers({ answer });
    s.trigger(Menu::F, 3);

    QCOMPARE(s.messagesOfStyle(35).size(), 1);
    // The question joins two message texts with an empty line between them.
    QCOMPARE(s.messagesOfStyle(35).first().prompt,
        s.program->messageText(65) + QStringLiteral("\r\n\r\n") + s.program->messageText(66));
    const QString output = readText(m_dir->filePath(QStringLiteral("film [Spanish].srt")));
    if (expectedWord.isEmpty()) {
        // Cancel writes no output, so readText gives an empty string, and the question is the only
        // message.
        QVERIFY(output.isEmpty());
        QCOMPARE(s.scripted.messages().size(), 1);
    } else {
        // Entry 1 is the first subtitle after the notice: "perro" comes from the edited dog
        // sentence and "casa" from the house sentence in the file.
        QVERIFY2(
            entries(output).value(1).lines.join(QLatin1Char(' ')).contains(expectedWord), qPrintable(output));
    }
}

void TestDocumentTranslation::boxTranslationIntoThreeTargets()
{
    Started s;
    // es, ca and gl must all be known languages.
    const QList<int> targets { s.position("es"), s.position("ca"), s.position("gl") };
    QVERIFY(!targets.contains(-1));
    s.chooseTargets(targets);
    QVERIFY(s.menus()->checked(Menu::MultipleT));
    s.window()->sourceBox()->setText(QStringLiteral("The house is red."));
    // refresh() lets the File items see the text just set in the box.
    s.program->refresh();
    s.trigger(Menu::F, 3);

    const QString result = s.window()->translationBox()->text();
    // Each of the three blocks opens with a START line, and END lines stand only between blocks,
    // so there are two.
    QCOMPARE(result.count(QStringLiteral(" START ")), 3);
    QCOMPARE(result.count(QStringLiteral(" END ")), 2);
    // Catalan comes first although Spanish was listed first, because chooseTargets stored the
    // positions sorted.
    const QString stars15(15, QLatin1Char('*'));
    // Blocks follow the flags' order.
    QVERIFY(result.startsWith(
        stars15 + QStringLiteral(" START 1/3 - Catalan ") + stars15 + QStringLiteral("\r\n\r\n")));
    QVERIFY(result.contains(QStringLiteral(" START 2/3 - Galician ")));
    QVERIFY(result.contains(QStringLiteral(" START 3/3 - Spanish ")));
    // No END line of stars follows the last block.
    QVERIFY(!result.endsWith(QString(25, QLatin1Char('*'))));
    // Every block holds a translation, and no file was written.
    for (const QString &block :
        result.split(QRegularExpression(QStringLiteral("\\*+ (START|END) [^\\n]*\\n"))))
        QVERIFY(block.trimmed().isEmpty() || !block.contains(QStringLiteral("The house is red")));
    // A box translation writes no file into the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 0);
    QVERIFY(s.window()->statusLine(1)->text().startsWith(s.program->messageText(49) + QStringLiteral("! ")));
    // The status gives the number of targets, 3, followed by message 25 in lower case.
    QVERIFY(s.window()->statusLine(1)->text().contains(
        QStringLiteral("3 ") + s.program->messageText(25).toLower()));
}

void TestDocumentTranslation::cancelDuringTranslation_data()
{
    QTest::addColumn<bool>("byToolbar");
    QTest::newRow("Esc") << false;
    QTest::newRow("the toolbar's cancel button") << true;
}

void TestDocumentTranslation::cancelDuringTranslation()
{
    QFETCH(bool, byToolbar);
    Started s;
    // Enough entries that the engine is still at work when the first progress arrives.
    QString long_;
    // There are 600 entries, each starting 3 s after the one before and lasting 2 s; for example,
    // entry 2 runs from 00:00:03,000 to 00:00:05,000.
    for (int i = 0; i < 600; ++i) {
        const int start = i * 3000;
        const auto clock
            = [](int ms) { return QTime(0, 0).addMSecs(ms).toString(QStringLiteral("hh:mm:ss,zzz")); };
        long_ += QString::number(i + 1) + kCrLf + clock(start) + QStringLiteral(" --> ") + clock(start + 2000)
            + kCrLf + QStringLiteral("Sentence number %1 is about a house and a garden.").arg(i) + kCrLf
            + kCrLf;
    }
    const QString film = m_dir->filePath(QStringLiteral("long.srt"));
    writeText(film, long_);
    s.open(film);
    bool cancelEnabled = false;
    bool boxesDisabled = false;
    bool toolbarFollows = false;
    Gui::ButtonBar *bar = s.window()->toolbar();
    // At the first progress the engine is at work: Esc or the cancel button cancels.
    QMetaObject::Connection connection;
    // The connection is kept so the slot can disconnect itself, which makes it act on the first
    // progress signal only.
    connection = connect(s.program->component(), &Zelmar::ZelmarTranslator::TranslateProgress, this, [&] {
        disconnect(connection);
        // File item 4 is cancel; the source box must be disabled while the engine works.
        cancelEnabled = s.menus()->enabled(Menu::F, 4);
        boxesDisabled = !s.window()->sourceBox()->isEnabled();
        // Start is off and cancel on, in the toolbar as in the File menu.
        toolbarFollows
            = bar->buttonFlag(1, Gui::ButtonBar::Disabled) && !bar->buttonFlag(2, Gui::ButtonBar::Disabled);
        if (byToolbar) {
            // Emitting clicked(2) acts like pressing the cancel button.
            emit bar->clicked(2);
        } else {
            QWidget *focus = QApplication::focusWidget();
            // Esc goes to the focused widget or, if no widget has focus, to the main window.
            QTest::keyClick(focus ? focus : static_cast<QWidget *>(s.window()), Qt::Key_Escape);
        }
    });
    s.trigger(Menu::F, 3);

    QVERIFY(cancelEnabled);
    QVERIFY(boxesDisabled);
    QVERIFY(toolbarFollows);
    // A cancelled run writes no output file.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("long [Spanish].srt"))));
    const auto failures = s.messagesOfStyle(16);
    QCOMPARE(failures.size(), 1);
    // The single failure message is message 3, the same text that follows Cancel in the output
    // question.
    QCOMPARE(failures.first().prompt, s.program->messageText(3));
    QVERIFY(!s.program->app().translationRunning);
    QVERIFY(s.menus()->enabled(Menu::F, 3));
    QVERIFY(!s.menus()->enabled(Menu::F, 4));
    // After the run, start is enabled again and cancel is disabled.
    QVERIFY(!bar->buttonFlag(1, Gui::ButtonBar::Disabled));
    QVERIFY(bar->buttonFlag(2, Gui::ButtonBar::Disabled));
}

void TestDocumentTranslation::flagClicksAndTitle_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QString>("expectedTitle");

    QTest::newRow("plain click chooses the target")
        << int(Qt::NoModifier) << false << QStringLiteral("Dravik  [English -> German]");
    QTest::newRow("Ctrl chooses the source")
        << int(Qt::ControlModifier) << false << QStringLiteral("Dravik  [German -> Spanish]");
    // Only Ctrl on its own chooses the source; Ctrl together with Shift acts as a plain click.
    QTest::newRow("Shift+Ctrl counts as plain") << int(Qt::ControlModifier | Qt::ShiftModifier) << false
                                                << QStringLiteral("Dravik  [English -> German]");
    // In multiple mode the click adds German to Spanish, so the title lists both targets.
    QTest::newRow("plain click adds in multiple mode")
        << int(Qt::NoModifier) << true << QStringLiteral("Dravik  [English -> German, Spanish]");
}

void TestDocumentTranslation::flagClicksAndTitle()
{
    QFETCH(int, modifiers);
    QFETCH(bool, multiple);
    QFETCH(QString, expectedTitle);

    Started s;
    if (multiple)
        s.trigger(Menu::MultipleT);
    // Auto-detect on: a Ctrl click must switch it off.
    if (!s.menus()->checked(Menu::SAutoLng))
        s.trigger(Menu::SAutoLng);
    const int german = s.position("de");
    QTest::mouseClick(s.window()->flag(german), Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    if (s.menus()->checked(Menu::SAutoLng))
        s.trigger(Menu::SAutoLng); // off, so the title shows the source name
    QVERIFY(!s.scripted.captions().isEmpty());
    QCOMPARE(s.scripted.captions().last(), expectedTitle);
    // Whether cleared by the Ctrl click or by the line above, auto-detect must end up off.
    QCOMPARE(s.menus()->checked(Menu::SAutoLng), false);
    // isTarget is false only for a click with Ctrl alone.
    const bool isTarget = modifiers != int(Qt::ControlModifier);
    QCOMPARE(s.menus()->checked(Menu::T, german), isTarget);
    // A checked target's flag has a border; the Deselect item shows only with several targets.
    QCOMPARE(s.window()->flag(german)->width(), isTarget ? 18 : 16);
    QCOMPARE(s.menus()->item(Menu::MultipleDel)->isVisible(), multiple);

    // No target at all: the title asks for one and the first File items are off.
    s.program->settings().multipleTargets.clear();
    s.program->settings().targetLanguage = -1;
    s.program->refresh();
    // With no target, the title ends with "<SELECT LANGUAGE>]".
    QVERIFY(s.scripted.captions().last().endsWith(QStringLiteral("<SELECT LANGUAGE>]")));
    // File items 0 to 3 are all disabled.
    for (int i = 0; i <= 3; ++i)
        QVERIFY(!s.menus()->enabled(Menu::F, i));
}

void TestDocumentTranslation::progressBarAndBusyRefusal()
{
    Started s;
    Gui::StatusDisplay *status = s.program->status();
    const int width = status->lineWidth();
    QVERIFY(width >= 100);
    emit s.program->component()->Progress(0, QStringLiteral("zero"));
    QCOMPARE(s.window()->statusBar(1)->width(), qRound(width / 100.0));
    QVERIFY(!s.window()->statusBar(1)->isHidden());
    emit s.program->component()->Progress(50, QStringLiteral("half"));
    QCOMPARE(s.window()->statusBar(1)->width(), qRound(width / 2.0));
    QCOMPARE(s.window()->statusLine(1)->text(), QStringLiteral("half"));

    // A single file into three targets: 0 %, 33 % and 66 % with 1/3, 2/3, 3/3 in line 2.
    status->job = Translation::JobCounters {};
    // The counters are set directly to one file and three targets, so each target counts for a
    // third.
    status->job.fileCount = 1;
    status->job.targetCount = 3;
    status->sourcePath = QStringLiteral("/films/film.srt");
    const QStringList expected { QStringLiteral("0%, film.srt, => Spanish 1/3"),
        QStringLiteral("33%, film.srt, => Spanish 2/3"), QStringLiteral("66%, film.srt, => Spanish 3/3") };
    // Target n of 3 shows (n-1)/3 as a whole percentage, rounded down: 0, 33 and 66.
    for (int n = 1; n <= 3; ++n) {
        status->job.currentTarget = n;
        emit s.program->component()->TranslateProgress(
            10, QStringLiteral("t"), 100, QString(), QStringLiteral("Spanish"));
        QCOMPARE(s.window()->statusLine(2)->text(), expected.at(n - 1));
    }
    // The counters are reset so that the later steps see no job.
    status->job = Translation::JobCounters {};

    // A new file while a translation runs is refused and nothing loads.
    const QString film = m_dir->filePath(QStringLiteral("film.srt"));
    writeText(film, filmText());
    // While a translation runs, loadSource refuses the file and nothing loads; once the flag is
    // cleared, the same call loads it.
    s.program->app().translationRunning = true;
    QVERIFY(!s.document()->loadSource(film));
    QVERIFY(s.window()->sourceBox()->isEmpty());
    s.program->app().translationRunning = false;
    QVERIFY(s.document()->loadSource(film));
    QCOMPARE(s.window()->sourceBox()->text(), filmText());
}

void TestDocumentTranslation::shutdownCountdown()
{
    Started s;
    Gui::StatusDisplay *status = s.program->status();
    // These are the two lines that must come back after a cancelled countdown.
    status->setStatus(QStringLiteral("summary"), 0, QStringLiteral("3 files translated"));

    // A click on a status line during the countdown cancels it and brings both lines back.
    status->startShutdownCountdown(30);
    QVERIFY(s.program->app().shutdownPending);
    QCOMPARE(s.window()->statusLine(1)->text(), s.program->messageText(52));
    QVERIFY(s.window()->statusLine(2)->text().contains(QStringLiteral(" 30 ")));
    QTest::mouseClick(s.window()->statusLine(2), Qt::LeftButton);
    QVERIFY(!s.program->app().shutdownPending);
    QVERIFY(!status->countdownRunning());
    QCOMPARE(s.window()->statusLine(1)->text(), QStringLiteral("summary"));
    QCOMPARE(s.window()->statusLine(2)->text(), QStringLiteral("3 files translated"));

    // Left to run out, it notes the job for the next start (in the interface language's
    // file) and closes the window, whose exit turns the computer off through the
    // program's power switch (here the test's stand-in), once.
    const QString languageFile
        = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik/languages/English.lng");
    // The language file exists beforehand, and its Translator key must still be there after
    // StartUpMsg is added.
    writeText(languageFile, QStringLiteral("[Info]\r\nTranslator=\r\n"));
    QSignalSpy due(status, &Gui::StatusDisplay::shutdownDue);
    status->startShutdownCountdown(1);
    // A one-second countdown must signal shutdownDue within five seconds.
    QVERIFY(due.wait(5000));
    QVERIFY(readText(languageFile).contains(QStringLiteral("StartUpMsg=") + s.program->messageText(56)));
    QVERIFY(readText(languageFile).contains(QStringLiteral("Translator=")));
    QVERIFY(!s.window()->isVisible());
    // The power switch is called exactly once.
    QCOMPARE(s.powerSwitch->calls, 1);
}

// A status text wider than its line shows cut with an ellipsis, and the whole
// text is the line's tooltip; a text that fits has none.
void TestDocumentTranslation::longStatusTextsAreCutWithTheWholeTextAtHand()
{
    Started s;
    Gui::UniLabel *line = s.window()->statusLine(1);
    const QString longText = QStringLiteral("Could not translate '%1': the engine stopped")
                                 .arg(QStringLiteral("/a/very/long/folder/name").repeated(20));
    // The path repeated 20 times makes the text far wider than the line.
    s.program->status()->setStatus(longText, 0, QStringLiteral("|"));
    QCOMPARE(line->text(), longText);
    // The shown text is cut and ends with an ellipsis character, while text() keeps the whole
    // text.
    QVERIFY(line->shownText().endsWith(QChar(0x2026)));
    QVERIFY(line->shownText().size() < longText.size());
    // grab() makes the label paint before its tooltip is read.
    line->grab();
    QCOMPARE(line->toolTip(), longText);
    s.program->status()->setStatus(QStringLiteral("Ready"), 0, QStringLiteral("|"));
    QCOMPARE(line->shownText(), QStringLiteral("Ready"));
    line->grab();
    QVERIFY(line->toolTip().isEmpty());
    // Texts from language files are never taken for markup.
    QCOMPARE(line->textFormat(), Qt::PlainText);
    QCOMPARE(s.window()->tipLine()->textFormat(), Qt::PlainText);
}

void TestDocumentTranslation::detectLanguageOfSourceText()
{
    Started s;
    // The language check is off while the source box is empty.
    QVERIFY(!s.menus()->enabled(Menu::SChkLng));
    s.window()->sourceBox()->setText(
        QStringLiteral("1\r\n00:00:01,000 --> 00:00:04,000\r\nDas Haus ist rot und der Garten "
                       "ist sehr gross.\r\n\r\n2\r\n00:00:05,000 --> 00:00:08,000\r\nWir gehen "
                       "heute Abend mit dem Hund spazieren.\r\n"));
    QVERIFY(s.menus()->enabled(Menu::SChkLng));
    s.window()->sourceBox()->setFocus();
    // F6 in the source box runs the detection, and its only prompt names the language and its
    // code.
    QTest::keyClick(s.window()->sourceBox(), Qt::Key_F6);
    QCOMPARE(s.scripted.prompts(), QStringList { QStringLiteral("The text is in German (de).") });
}

void TestDocumentTranslation::folderJobThreeFilesTwoTargets()
{
    Started s;
    const QString folder = m_dir->filePath(QStringLiteral("films"));
    // Three subtitle files and one plain text file; only the subtitles are to be picked.
    for (const char *name : { "a.srt", "b.srt", "c.srt" })
        writeText(folder + QLatin1Char('/') + QLatin1String(name), filmText());
    writeText(folder + QStringLiteral("/notes.txt"), QStringLiteral("not a subtitle"));
    s.chooseTargets({ s.position("es"), s.position("ca") });
    s.setOption(Settings::CreateLogFile, true);
    s.scripted.queuePaths({ folder });
    // Answer 6 (Yes) goes to the question asked before the folder job starts.
    s.scripted.queueAnswers({ 6 });
    // File item 1 starts a folder job on the queued folder.
    s.trigger(Menu::F, 1);

    for (const char *language : { "Spanish", "Catalan" }) {
        for (const char *name : { "a.srt", "b.srt", "c.srt" }) {
            // Each target gets a subfolder named after its language inside the chosen folder,
            // holding files with the same names as the sources.
            const QString output = folder + QLatin1Char('/') + QLatin1String(language) + QLatin1Char('/')
                + QLatin1String(name);
            QVERIFY2(readText(output).contains(QStringLiteral("Auto translated by")), qPrintable(output));
        }
    }
    // notes.txt is not a subtitle, so it is not translated.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Spanish/notes.txt")));
    // The question first, then the report with 6/6.
    const auto questions = s.messagesOfStyle(4132);
    QCOMPARE(questions.size(), 1);
    // The question counts three files of the listed kinds and names the output folders in
    // alphabetical order.
    QVERIFY(questions.first().prompt.startsWith(QStringLiteral("3 *.srt,vtt,ass,ssa- ")));
    QVERIFY(questions.first().prompt.contains(QStringLiteral("../Catalan, ../Spanish.")));
    const auto reports = s.messagesOfStyle(64);
    QCOMPARE(reports.size(), 1);
    // Three files times two targets give 6/6, and nTranslated counts all six outputs.
    QVERIFY2(reports.first().prompt.contains(QStringLiteral(", 6/6 ")), qPrintable(reports.first().prompt));
    QCOMPARE(Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("nTranslated")),
        QStringLiteral("6"));

    // The log: UTF-8 with a signature, START and END lines around six target entries.
    const QString log = s.program->folderJobs()->lastLogPath();
    QVERIFY(log.startsWith(
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik/Log files/Log file ")));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The log's first three bytes are the UTF-8 signature.
    QVERIFY(file.read(3) == QByteArray("\xEF\xBB\xBF"));
    const QString logText = readText(log);
    QVERIFY(logText.startsWith(QString(25, QLatin1Char('*')) + QStringLiteral("     ")));
    QVERIFY(logText.section(kCrLf, 0, 0)
                .endsWith(QStringLiteral(" START LOGFILE     ") + QString(25, QLatin1Char('*'))));
    QVERIFY(logText.endsWith(QStringLiteral(" END LOGFILE     ") + QString(25, QLatin1Char('*'))));
    // Six target entries with two lines each, each line ending in " bytes)".
    QCOMPARE(logText.count(QStringLiteral(" bytes)")), 12); // output and source line per target

    // After the job the document is empty and the menus are back.
    QVERIFY(s.window()->sourceBox()->isEmpty());
    QVERIFY(!s.program->app().folderJobRunning);
    QVERIFY(s.menus()->enabled(Menu::F, 1));

    // Run again with subfolders: the language folders the first run made are
    // not listed, so their files are not translated once more.
    s.setOption(Settings::NestedSubfolders, true);
    s.scripted.queuePaths({ folder });
    s.scripted.queueAnswers({ 6 });
    s.trigger(Menu::F, 1);
    QVERIFY(!s.program->app().folderJobRunning);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Spanish/Spanish")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Catalan/Spanish")));
    // With nested subfolders on, the second run still counts three files, so the Spanish and
    // Catalan folders were left out.
    QVERIFY(s.messagesOfStyle(4132).last().prompt.startsWith(QStringLiteral("3 *.srt,vtt,ass,ssa- ")));
}

// Every target's output must fit the path limit, not only the first
// target's: Catalan outputs would fit, Galician ones (a longer name) not.
void TestDocumentTranslation::folderJobRefusedWhenAnOutputPathIsTooLong()
{
    Started s;
    const auto bytes = [](const QString &path) { return int(QFile::encodeName(path).size()); };
    // 4095 minus the 14 bytes of "/Catalan/x.srt" leaves 4081 bytes for the folder path.
    const int folderBytes = 4095 - int(std::strlen("/Catalan/x.srt"));
    QString folder = m_dir->path();
    // Segments of 201 bytes ('/' plus 200 letters) are added while more than 202 bytes remain,
    // which leaves between 2 and 202.
    while (folderBytes - bytes(folder) > 202)
        folder += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    // The last segment, '/' plus one letter fewer than the bytes remaining, makes the folder
    // exactly 4081 bytes long.
    folder += QLatin1Char('/') + QString(folderBytes - bytes(folder) - 1, QLatin1Char('e'));
    QCOMPARE(bytes(folder), folderBytes);
    // The Catalan output path comes to 4095 bytes, and the Galician one, whose folder name is one
    // letter longer, to 4096.
    writeText(folder + QStringLiteral("/x.srt"), filmText());
    s.chooseTargets({ s.position("ca"), s.position("gl") });
    s.scripted.queuePaths({ folder });
    s.scripted.queueAnswers({ 6 });
    s.trigger(Menu::F, 1);
    const auto refusals = s.messagesOfStyle(16);
    QCOMPARE(refusals.size(), 1);
    // The whole job is refused with message 2 before any language folder is made.
    QCOMPARE(refusals.first().prompt, s.program->messageText(2));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Catalan")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Galician")));
}

// Two local chains set in Translation settings: the files go to both at
// once, each written as one engine would, with the statistics (files and
// bytes) counted and
// the log naming the chain each file went through.
void TestDocumentTranslation::folderJobOnTwoLocalChains()
{
    Started s;
    // The job runs through two chains at once.
    s.program->component()->translationOptions().setJobChains(2);
    const QString folder = m_dir->filePath(QStringLiteral("season"));
    for (const char *name : { "a.srt", "b.srt", "c.srt", "d.srt" })
        writeText(folder + QLatin1Char('/') + QLatin1String(name), filmText());
    s.chooseTargets({ s.position("es") });
    s.setOption(Settings::CreateLogFile, true);
    // StartImmediately skips the question before the job, so no answer is queued.
    s.setOption(Settings::StartImmediately, true);
    // Every file to an engine (the same text would otherwise come from the memory).
    s.setOption(Settings::NoCachedData, true);
    s.scripted.queuePaths({ folder });
    s.trigger(Menu::F, 1);

    const QString first = readText(folder + QStringLiteral("/Spanish/a.srt"));
    QVERIFY(first.contains(QStringLiteral("Auto translated by")));
    // Four identical sources give four identical outputs, whichever chain made each.
    for (const char *name : { "b.srt", "c.srt", "d.srt" })
        QCOMPARE(readText(folder + QStringLiteral("/Spanish/") + QLatin1String(name)), first);
    QVERIFY2(s.messagesOfStyle(64).first().prompt.contains(QStringLiteral(", 4/4 ")),
        qPrintable(s.messagesOfStyle(64).first().prompt));
    QCOMPARE(Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("nTranslated")),
        QStringLiteral("4"));
    // Each file's source bytes, as the engines received them, are counted once.
    QCOMPARE(Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("bTranslated")),
        QString::number(4 * filmText().toUtf8().size()));
    const QString log = readText(s.program->folderJobs()->lastLogPath());
    // The log has one line for each of the four files naming the chain it went through.
    QCOMPARE(log.count(QStringLiteral("translated through apertium chain ")), 4);
    QVERIFY(!s.program->app().folderJobRunning);
    QVERIFY(s.window()->sourceBox()->isEmpty());
}

void TestDocumentTranslation::folderJobCancelledDuringSecondFile()
{
    Started s;
    const QString folder = m_dir->filePath(QStringLiteral("films"));
    for (const char *name : { "a.srt", "b.srt", "c.srt" })
        writeText(folder + QLatin1Char('/') + QLatin1String(name), filmText());
    // An earlier result of a.srt is kept: the new one takes the next free number.
    writeText(folder + QStringLiteral("/Spanish/a.srt"), QStringLiteral("old"));
    // a.srt and a[1].srt both exist, so the new result for a.srt is a[2].srt and neither old file
    // is touched.
    writeText(folder + QStringLiteral("/Spanish/a[1].srt"), QStringLiteral("old 1"));
    s.setOption(Settings::CreateLogFile, true);
    s.setOption(Settings::StartImmediately, true);
    s.setOption(Settings::NoCachedData, true);
    bool busyDuringJob = false;
    QMetaObject::Connection connection;
    connection = connect(s.program->component(), &Zelmar::ZelmarTranslator::TranslateProgress, this, [&] {
        // The prefix ends with "2/3" once the second of three files is under way; progress on the
        // first file is ignored.
        if (!s.program->status()->progressPrefix.endsWith(QStringLiteral("2/3")))
            return;
        disconnect(connection);
        // During the job the folder start (item 1) and translate (item 3) are off, and cancel
        // (item 4) is on.
        busyDuringJob = !s.menus()->enabled(Menu::F, 1) && !s.menus()->enabled(Menu::F, 3)
            && s.menus()->enabled(Menu::F, 4);
        // Cancelling through File item 4 stops the job during the second file.
        s.trigger(Menu::F, 4);
    });
    s.scripted.queuePaths({ folder });
    s.trigger(Menu::F, 1);

    QVERIFY(busyDuringJob);
    QCOMPARE(readText(folder + QStringLiteral("/Spanish/a.srt")), QStringLiteral("old"));
    QVERIFY(readText(folder + QStringLiteral("/Spanish/a[2].srt"))
                .contains(QStringLiteral("Auto translated by")));
    // The second and third files get no output.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Spanish/b.srt")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Spanish/c.srt")));
    const auto failures = s.messagesOfStyle(16);
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().prompt, s.program->messageText(3));
    // The stopped job's log ends with an empty status line before its END line.
    const QString logText = readText(s.program->folderJobs()->lastLogPath());
    // Two empty lines, the empty status line and the line break, stand before the stars.
    QVERIFY2(logText.contains(QStringLiteral("\r\n\r\n\r\n") + QString(25, QLatin1Char('*'))),
        qPrintable(logText.right(200)));
    QVERIFY(!s.program->app().translationRunning);
    QVERIFY(s.menus()->enabled(Menu::F, 1));
}

void TestDocumentTranslation::filesDroppedOnAFlag()
{
    Started s;
    s.chooseTargets({ s.position("es"), s.position("ca") });
    const QString a = m_dir->filePath(QStringLiteral("one.txt"));
    const QString b = m_dir->filePath(QStringLiteral("two.txt"));
    writeText(a, QStringLiteral("The house is red."));
    writeText(b, QStringLiteral("Good morning."));
    s.setOption(Settings::StartImmediately, true);
    // Dragged over the Galician flag the status tells where the files would go; dropped, they go there.
    Gui::UniLabel *flag = s.window()->flag(s.position("gl"));
    // The drag carries two local file URLs.
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(a), QUrl::fromLocalFile(b) });
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(flag, &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(s.window()->statusLine(2)->text().endsWith(QStringLiteral(" Galician")));
    QVERIFY(
        s.window()->statusLine(2)->text().startsWith(s.program->messageText(106) + QStringLiteral(" 2 ")));
    // The target count stays hidden during the drag.
    QVERIFY(s.window()->targetCount()->isHidden());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(flag, &drop);

    // Both files are translated into a Galician folder beside them, though Galician is not one of
    // the chosen targets.
    QVERIFY(!readText(m_dir->filePath(QStringLiteral("Galician/one.txt"))).isEmpty());
    QVERIFY(!readText(m_dir->filePath(QStringLiteral("Galician/two.txt"))).isEmpty());
    // The chosen Spanish target is not used for the drop.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("Spanish"))));
    // With StartImmediately set, no question is asked.
    QVERIFY(s.messagesOfStyle(4132).isEmpty());
    // 2/2: two files into one target.
    QVERIFY(s.messagesOfStyle(64).first().prompt.contains(QStringLiteral(", 2/2 ")));
    QCOMPARE(s.document()->targetPositions().size(), 2); // the drop's target is gone again
}

DRAVIK_TEST_MAIN_GUI(TestDocumentTranslation)
#include "tst_documenttranslation.moc"
