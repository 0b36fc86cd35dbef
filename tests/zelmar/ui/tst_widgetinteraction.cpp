/*
 * Tests the widget side of the Interaction interface. WidgetInteraction turns a numeric
 * message-box style into buttons, a default, an Escape answer, an icon and a stay-on-top flag, and
 * the shown boxes must answer key presses to match. Long or markup-like prompts must stay within
 * the screen, and button captions must follow the component's interface texts. Blocking dialogs
 * are driven by zero-delay timers queued before the call; these run inside the dialog's own event
 * loop and press keys, accept or reject. The queue-based ScriptedInteraction, the settings dialog
 * storing and refusing options, the statistics dialog and the colour dialog's packed colours are
 * also covered.
 */
#include "engine/translationoptions.h"
#include "engine/zelmartranslator.h"
#include "testmain.h"
#include "ui/msgboxstyle.h"
#include "ui/scriptedinteraction.h"
#include "ui/statisticsdialog.h"
#include "ui/translationsettingsdialog.h"
#include "ui/widgetinteraction.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

using namespace Dravik::Zelmar;

class TestWidgetInteraction : public QObject
{
    Q_OBJECT

private slots:
    void styleMapping_data();
    void styleMapping();
    void shownBoxAnswers_data();
    void shownBoxAnswers();
    void longWordsWrapInsideTheBox();
    void textsShowAsTheyAreWithinTheScreen();
    void buttonsSpeakTheInterfaceLanguage();
    void clipboardAndCaption();
    void scriptedRecordsAndAnswers();
    void settingsDialogStoresChoice();
    void settingsDialogRefusesBadAddress();
    void statisticsDialog();
    void colorDialogWithCustomColors();
};

void TestWidgetInteraction::styleMapping_data()
{
    // Each row gives the style, the expected icon, the answers in button order, the default
    // answer, the answer for Escape (0 when the box has none) and whether the box stays on top.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("escapeAnswer");
    QTest::addColumn<bool>("systemModal");
    using L = MsgBoxLayout;
    QTest::newRow("0 ok") << 0 << int(L::NoIcon) << QList<int> { 1 } << 1 << 1 << false;
    QTest::newRow("16 stop") << 16 << int(L::Stop) << QList<int> { 1 } << 1 << 1 << false;
    QTest::newRow("33 question ok/cancel")
        << 33 << int(L::Question) << QList<int> { 1, 2 } << 1 << 2 << false;
    QTest::newRow("35 yes/no/cancel") << 35 << int(L::Question) << QList<int> { 6, 7, 2 } << 6 << 2 << false;
    QTest::newRow("36 yes/no") << 36 << int(L::Question) << QList<int> { 6, 7 } << 6 << 0 << false;
    QTest::newRow("292 yes/no, no default")
        << 292 << int(L::Question) << QList<int> { 6, 7 } << 7 << 0 << false;
    QTest::newRow("48 exclamation") << 48 << int(L::Exclamation) << QList<int> { 1 } << 1 << 1 << false;
    QTest::newRow("64 information") << 64 << int(L::Information) << QList<int> { 1 } << 1 << 1 << false;
    QTest::newRow("277 retry/cancel, cancel default")
        << 277 << int(L::Stop) << QList<int> { 4, 2 } << 2 << 2 << false;
    QTest::newRow("547 third default")
        << 547 << int(L::Question) << QList<int> { 6, 7, 2 } << 2 << 2 << false;
    QTest::newRow("512 on two buttons falls back")
        << 516 << int(L::NoIcon) << QList<int> { 6, 7 } << 6 << 0 << false;
    QTest::newRow("4112 system modal") << 4112 << int(L::Stop) << QList<int> { 1 } << 1 << 1 << true;
}

void TestWidgetInteraction::styleMapping()
{
    QFETCH(int, style);
    QFETCH(int, icon);
    QFETCH(QList<int>, answers);
    QFETCH(int, defaultAnswer);
    QFETCH(int, escapeAnswer);
    QFETCH(bool, systemModal);
    // msgBoxLayout is checked on its own first; then the QMessageBox built from the same style
    // must agree with it.
    const MsgBoxLayout layout = msgBoxLayout(style);
    QCOMPARE(int(layout.icon), icon);
    QCOMPARE(layout.answers, answers);
    QCOMPARE(layout.defaultAnswer, defaultAnswer);
    QCOMPARE(layout.escapeAnswer, escapeAnswer);
    QCOMPARE(layout.systemModal, systemModal);

    // The real box has the same buttons, default and icon.
    WidgetInteraction interaction(nullptr, QStringLiteral("Dravik"));
    std::unique_ptr<QMessageBox> box(interaction.createMessageBox(QStringLiteral("?"), style, nullptr));
    QCOMPARE(box->buttons().size(), answers.size());
    QVERIFY(box->defaultButton());
    // Each button carries its answer code in the windowsAnswer property.
    QCOMPARE(box->defaultButton()->property("windowsAnswer").toInt(), defaultAnswer);
    // Indexed by the layout's icon value, so this order must follow the MsgBoxLayout icon values
    // used in the data rows.
    const QMessageBox::Icon expectedIcon[] = { QMessageBox::NoIcon, QMessageBox::Critical,
        QMessageBox::Question, QMessageBox::Warning, QMessageBox::Information };
    QCOMPARE(box->icon(), expectedIcon[icon]);
    QCOMPARE(box->windowTitle(), QStringLiteral("Dravik"));
    // System-modal styles are shown as stay-on-top windows.
    QCOMPARE(bool(box->windowFlags() & Qt::WindowStaysOnTopHint), systemModal);
}

void TestWidgetInteraction::shownBoxAnswers_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    // Return takes the default answer and Escape the Escape answer, as in styleMapping: style 35
    // gives 6 or 2, style 292 defaults to 7, and the OK-only style 64 answers 1 to Escape.
    QTest::newRow("enter takes default yes") << 35 << int(Qt::Key_Return) << 6;
    QTest::newRow("enter takes default no") << 292 << int(Qt::Key_Return) << 7;
    QTest::newRow("escape cancels") << 35 << int(Qt::Key_Escape) << 2;
    QTest::newRow("escape on ok box") << 64 << int(Qt::Key_Escape) << 1;
    QTest::newRow("retry default") << 21 << int(Qt::Key_Return) << 4;
}

void TestWidgetInteraction::shownBoxAnswers()
{
    QFETCH(int, style);
    QFETCH(int, key);
    QFETCH(int, answer);
    WidgetInteraction interaction(nullptr, QStringLiteral("Dravik"));
    // Press a key in the box once it is up; a box that never shows fails the test instead of hanging it.
    QTimer::singleShot(0, this, [key] {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()), 5000);
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key(key));
    });
    // Closes any modal widget still open after 10 s, so UniMsgBox returns and the comparison fails
    // instead of blocking.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(10000);
    QCOMPARE(interaction.UniMsgBox(QStringLiteral("Save?"), style), answer);
}

// A prompt with a long unbroken word (a path, a pasted text) wraps inside
// the word: the box stays on the screen, and no character is lost.
void TestWidgetInteraction::longWordsWrapInsideTheBox()
{
    WidgetInteraction interaction(nullptr, QStringLiteral("Dravik"));
    // 1000 characters with no space, so nothing can break the word except what the box adds.
    const QString word = QString(1000, QLatin1Char('w'));
    const QString prompt = QStringLiteral("Translate this?\n\n") + word;
    std::unique_ptr<QMessageBox> box(interaction.createMessageBox(prompt, 36, nullptr));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QVERIFY2(box->width() <= QGuiApplication::primaryScreen()->availableGeometry().width(),
        qPrintable(QString::number(box->width())));
    // The text's label holds all of it: no piece that cannot wrap is wider than the label.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QVERIFY2(label->minimumSizeHint().width() <= label->width(),
        qPrintable(QStringLiteral("%1 > %2").arg(label->minimumSizeHint().width()).arg(label->width())));
    // Break points come as zero-width spaces (U+200B); removing them must give back the prompt
    // exactly.
    QCOMPARE(box->text().remove(QChar(0x200B)), prompt);
}

// Texts from files are never taken for markup, and a 100 KB text keeps the
// box within the screen, with the whole text in the box's details.
void TestWidgetInteraction::textsShowAsTheyAreWithinTheScreen()
{
    WidgetInteraction interaction(nullptr, QStringLiteral("Dravik"));
    const QString markup = QStringLiteral("<b>bold</b> &amp; <a href=\"x\">link</a>");
    std::unique_ptr<QMessageBox> box(interaction.createMessageBox(markup, 64, nullptr));
    // Plain-text format keeps tags and entities literal.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->text().remove(QChar(0x200B)), markup);
    QVERIFY(box->detailedText().isEmpty());

    // Two texts of about 100 KB each: one of many short lines, and one of 20 × 1024 "word "
    // repeats with no line break.
    QString manyLines;
    for (int k = 0; manyLines.size() < 100 * 1024; ++k)
        manyLines += QStringLiteral("Line %1 of a text that came from a file.\n").arg(k);
    const QString oneLine = QStringLiteral("word ").repeated(20 * 1024);
    for (const QString &huge : { manyLines, oneLine }) {
        box.reset(interaction.createMessageBox(huge, 64, nullptr));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(box->height() <= screen.height(),
            qPrintable(QStringLiteral("%1 > %2").arg(box->height()).arg(screen.height())));
        // The full text goes to the details; the visible text must be a start of it, checked after
        // dropping its last two characters.
        QCOMPARE(box->detailedText(), huge);
        QVERIFY(huge.startsWith(box->text().remove(QChar(0x200B)).chopped(2)));
        box->close();
    }
}

// The buttons the interface language translates (OK, Cancel, Yes, No) show
// its captions; English keeps Qt's own.
void TestWidgetInteraction::buttonsSpeakTheInterfaceLanguage()
{
    ZelmarTranslator component;
    WidgetInteraction interaction(&component, QStringLiteral("Dravik"));
    // Builds a style-35 box and maps each button's answer code to its caption.
    const auto captions = [&interaction] {
        std::unique_ptr<QMessageBox> box(interaction.createMessageBox(QStringLiteral("?"), 35, nullptr));
        QHash<int, QString> texts;
        for (QAbstractButton *button : box->buttons())
            texts.insert(button->property("windowsAnswer").toInt(), button->text());
        return texts;
    };
    // Captured before any interface texts are set.
    const QHash<int, QString> english = captions();
    QStringList ui = component.UiTexts();
    // The list needs more than 13 entries for the writes below.
    QVERIFY(ui.size() > 13);
    // Entries 11 to 13 get Spanish captions; the checks below expect them on the Cancel and Yes
    // buttons.
    ui[11] = QStringLiteral("Cancelar");
    ui[12] = QStringLiteral("S\u00ed");
    ui[13] = QStringLiteral("No");
    // After the switch, each new box takes its captions from these texts.
    component.SetUiTexts(ui, {}, QStringLiteral("es"));
    const QHash<int, QString> spanish = captions();
    QCOMPARE(spanish.value(MsgBox::IdYes), QStringLiteral("S\u00ed"));
    QCOMPARE(spanish.value(MsgBox::IdCancel), QStringLiteral("Cancelar"));
    // "No" is the English word too: Qt's caption (with its access key) stays.
    QCOMPARE(spanish.value(MsgBox::IdNo), english.value(MsgBox::IdNo));
}

void TestWidgetInteraction::clipboardAndCaption()
{
    WidgetInteraction interaction(nullptr, QStringLiteral("Dravik"));
    // Non-ASCII UTF-8 text must round-trip through the system clipboard, read both directly and
    // through the interaction.
    const QString text = QString::fromUtf8("h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C");
    interaction.SetClipboardText(text);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(interaction.GetClipboardText(), text);
    QWidget window;
    interaction.SetCaption(&window, QStringLiteral("Dravik  [English -> Spanish]"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Dravik  [English -> Spanish]"));
}

void TestWidgetInteraction::scriptedRecordsAndAnswers()
{
    ScriptedInteraction scripted;
    // One queued answer and one queued path; each call takes from the front of its queue.
    scripted.queueAnswers({ 7 });
    scripted.queuePaths({ QStringLiteral("/tmp/a.srt") });
    QCOMPARE(scripted.UniMsgBox(QStringLiteral("first"), 35), 7);
    QCOMPARE(scripted.UniMsgBox(QStringLiteral("second"), 292), 7); // queue empty: default button (No)
    // Style 35's default button answers 6.
    QCOMPARE(scripted.UniMsgBox(QStringLiteral("third"), 35), 6);
    QCOMPARE(scripted.prompts(), (QStringList { "first", "second", "third" }));
    // dialogFolders records the folder argument of each dialog call, in order.
    QCOMPARE(scripted.ShowOpen(nullptr, {}, {}, QStringLiteral("/start"), {}), QStringLiteral("/tmp/a.srt"));
    // The path queue is empty by now, so the save dialog answers an empty string.
    QCOMPARE(scripted.ShowSave(nullptr, {}, {}, QStringLiteral("/docs"), {}), QString());
    QCOMPARE(scripted.dialogs(), (QStringList { "open", "save" }));
    QCOMPARE(scripted.dialogFolders(), (QStringList { "/start", "/docs" }));
}

void TestWidgetInteraction::settingsDialogStoresChoice()
{
    ZelmarTranslator component;
    // The dialog edits the component's own options object by reference.
    TranslationOptions &options = component.translationOptions();
    TranslationSettingsDialog dialog(options);
    QCOMPARE(dialog.engineBox()->currentData().toString(), options.engine());
    // The APY address field is enabled only when APY is the chosen engine.
    QVERIFY(!dialog.apyUrlEdit()->isEnabled() || options.engine() == QLatin1String("apy"));

    dialog.engineBox()->setCurrentIndex(dialog.engineBox()->findData(QStringLiteral("apy")));
    QVERIFY(dialog.apyUrlEdit()->isEnabled());
    QVERIFY(!dialog.apiKeyEdit()->isEnabled());
    dialog.apyUrlEdit()->setText(QStringLiteral(" http://127.0.0.1:2737 "));
    dialog.chainsBox()->setValue(3);
    // The surrounding spaces and the blank line must be dropped when the server list is stored, as
    // the reread list shows.
    dialog.serversEdit()->setPlainText(
        QStringLiteral("apy=http://127.0.0.1:2738,slots=2\n\n libretranslate=http://127.0.0.1:5000 \n"));
    // apply returns false and sets problem() when it refuses.
    QVERIFY2(dialog.apply(), qPrintable(dialog.problem()));

    // Written to the component's own settings file, read back by a fresh copy.
    TranslationOptions reread(component.SettingsFolder());
    QVERIFY(reread.LoadTranslationOptions());
    QCOMPARE(reread.engine(), QStringLiteral("apy"));
    QCOMPARE(reread.apyUrl(), QStringLiteral("http://127.0.0.1:2737"));
    QCOMPARE(reread.jobChains(), 3);
    QCOMPARE(reread.jobServers(),
        QStringList({ QStringLiteral("apy=http://127.0.0.1:2738,slots=2"),
            QStringLiteral("libretranslate=http://127.0.0.1:5000") }));
}

void TestWidgetInteraction::settingsDialogRefusesBadAddress()
{
    ZelmarTranslator component;
    TranslationOptions &options = component.translationOptions();
    const QString before = options.engine();
    TranslationSettingsDialog dialog(options);
    dialog.engineBox()->setCurrentIndex(dialog.engineBox()->findData(QStringLiteral("libretranslate")));
    dialog.libreUrlEdit()->setText(QStringLiteral("ftp:nowhere"));
    QVERIFY(!dialog.apply());
    QVERIFY(!dialog.problem().isEmpty());
    // A refused apply leaves the options unchanged, the engine included.
    QCOMPARE(options.engine(), before);

    // A job server that cannot be read is named and nothing is stored.
    dialog.libreUrlEdit()->setText(QStringLiteral("http://127.0.0.1:5000"));
    // slots=0 is refused, and the message names the slots setting.
    dialog.serversEdit()->setPlainText(QStringLiteral("apy=http://127.0.0.1:2738,slots=0"));
    QVERIFY(!dialog.apply());
    QVERIFY(dialog.problem().contains(QStringLiteral("slots")));
    QCOMPARE(options.engine(), before);
}

void TestWidgetInteraction::statisticsDialog()
{
    QList<TranslationStatistics> rows;
    // The last numbers of the two rows, 1200 and 300, sum to 1500, which the summary must show in
    // the default locale's number format.
    rows.append({ QStringLiteral("apertium"), QStringLiteral("en"), QStringLiteral("es"), 3, 10, 1200 });
    rows.append({ QStringLiteral("apy"), QStringLiteral("es"), QStringLiteral("ca"), 2, 4, 300 });
    StatisticsDialog dialog { Dravik::Result<QList<TranslationStatistics>>(rows) };
    QCOMPARE(dialog.table()->rowCount(), 2);
    // Row 1, column 2 holds the second row's target code.
    QCOMPARE(dialog.table()->item(1, 2)->text(), QStringLiteral("ca"));
    QVERIFY(dialog.summary().contains(QLocale().toString(1500)));

    // A failed Result shows no rows and puts its message in the summary.
    StatisticsDialog failed(Dravik::Result<QList<TranslationStatistics>>(
        Dravik::makeError(Dravik::Error::Damaged, QStringLiteral("cache damaged"))));
    QCOMPARE(failed.table()->rowCount(), 0);
    QVERIFY(failed.summary().contains(QStringLiteral("cache damaged")));

    // The component's own statistics on a fresh translation memory.
    ZelmarTranslator component;
    StatisticsDialog fresh(component.statistics());
    QCOMPARE(fresh.table()->rowCount(), 0);
}

// The colour dialog opens with the caption, the initial colour and the 16
// custom colours asked for, and gives back the chosen colour with the custom
// colours as the user left them; cancelling answers not accepted.
void TestWidgetInteraction::colorDialogWithCustomColors()
{
    WidgetInteraction interaction(nullptr, QStringLiteral("Dravik"));
    ColorRequest request;
    request.initialColor = 0x0080FF; // orange, red in the low byte
    // Colours are packed with red in the low byte: 0x0080FF gives red 255, green 128, blue 0, and
    // 0x123456 gives QColor(0x56, 0x34, 0x12).
    request.customColors[2] = 0x123456;
    request.title = QStringLiteral("Dravik - Select text color");
    // Runs once accepting and once rejecting.
    for (const bool accept : { true, false }) {
        QString seenTitle;
        QColor seenInitial;
        QColor seenCustom;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QColorDialog *>(QApplication::activeModalWidget()), 5000);
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            seenTitle = dialog->windowTitle();
            seenInitial = dialog->currentColor();
            // QColorDialog keeps custom colours application-wide, so the request's colours must be
            // installed before the dialog opens.
            seenCustom = QColorDialog::customColor(2);
            // Changed while the dialog is open; the answer must report it whether the dialog is
            // accepted or rejected.
            QColorDialog::setCustomColor(5, QColor(1, 2, 3));
            dialog->setCurrentColor(QColor(10, 20, 30));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        const ColorAnswer answer = interaction.ChooseColor(nullptr, request);
        QCOMPARE(seenTitle, request.title);
        QCOMPARE(seenInitial, QColor(255, 128, 0));
        QCOMPARE(seenCustom, QColor(0x56, 0x34, 0x12));
        QCOMPARE(answer.accepted, accept);
        if (accept)
            QCOMPARE(answer.color, 10 | 20 << 8 | 30 << 16);
        QCOMPARE(answer.customColors[5], 1 | 2 << 8 | 3 << 16);
        // Entry 2 still holds the value the request set.
        QCOMPARE(answer.customColors[2], 0x123456);
    }
}

DRAVIK_TEST_MAIN_GUI(TestWidgetInteraction)
#include "tst_widgetinteraction.moc"
