#include "localisation/interfacetexts.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "settings/ini.h"
#include "settings/settingsfile.h"
#include "testmain.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Dravik;
using namespace Dravik::Gui;

namespace {

// A window place without a window.
struct FixedPlace : WindowPlace
{
    QPoint position;
    int state = 0;
    QSize size;
    QPoint storedPosition() const override { return position; }
    int storedState() const override { return state; }
    QSize storedSize() const override { return size; }
};

} // namespace

class TestServices : public QObject
{
    Q_OBJECT

private slots:
    // Starting and ending a busy time sets the flag and the wait pointer and
    // tells the listeners once each; a busy scope ends it on every way out.
    void busyTimeSetsFlagPointerAndListeners()
    {
        AppState app;
        RunState run(app);
        QSignalSpy busy(&run, &RunState::busyChanged);
        QSignalSpy refreshed(&run, &RunState::refreshRequested);
        {
            const RunState::BusyScope scope(run);
            QVERIFY(app.translationRunning);
            QVERIFY(run.busy());
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
            // The pointer alone, as a reading aloud sets it, is not stacked twice.
            run.setBusyPointer(true);
        }
        QVERIFY(!app.translationRunning);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        QCOMPARE(refreshed.size(), 2);
    }

    // What the store writes: the state with the document's codings, the first
    // of several targets as the single one, and the window's place and size in twips.
    void storeWritesStateWithDocumentAndWindow()
    {
        QTemporaryDir dir;
        Settings::SettingsState state;
        Document document;
        SettingsStore store(state, document);
        store.setFile(dir.filePath(QStringLiteral("Settings.ini")));
        state.multiple = true;
        state.multipleTargets = { 7, 3 };
        document.coding = 2;
        FixedPlace place;
        place.position = QPoint(10, 20);
        place.state = 2;
        place.size = QSize(300, 200);
        store.setWindow(&place);

        const Settings::SettingsState current = store.current();
        QCOMPARE(current.targetLanguage, 7);
        QCOMPARE(current.code, std::optional<int>(2));
        QCOMPARE(current.left, 10 * TwipsPerPixel);
        QCOMPARE(current.top, 20 * TwipsPerPixel);
        QCOMPARE(current.windowState, 2);

        store.save();
        QCOMPARE(store.read(Settings::Keys::Width.key), QString::number(300 * TwipsPerPixel));
        QCOMPARE(store.read(Settings::Keys::Height.key), QString::number(200 * TwipsPerPixel));
        QVERIFY(store.write(QStringLiteral("Extra"), QStringLiteral("1")).ok());
        QCOMPARE(Settings::iniRead(store.file(), Settings::SettingsSection, QStringLiteral("Extra")),
            QStringLiteral("1"));
    }

    // Texts by name: the caption of a command without its access key and
    // dots, and the message of a failed save.
    void textsByName()
    {
        Localisation::InterfaceTexts interfaceTexts;
        interfaceTexts.menus()
            = Localisation::buildMenuTextTable([](int) -> Result<QString> { return QString(); });
        interfaceTexts.setMessage(37, QStringLiteral("An error occurred"));
        interfaceTexts.setMessage(82, QStringLiteral("could not save the file"));
        const Localisation::CommandDefinition *open
            = Localisation::findCommand(Localisation::CommandId::FileOpen);
        QVERIFY(open);
        interfaceTexts.menus().setItemCaption(open->item(), QStringLiteral("&Open...\tCtrl+O"));
        const Texts texts(interfaceTexts, QStringLiteral("Dravik"));

        QCOMPARE(texts.caption(Localisation::CommandId::FileOpen), QStringLiteral("Open"));
        QCOMPARE(texts.menuText(Localisation::CommandId::EditFind), QStringLiteral("Find"));
        QCOMPARE(texts.saveFailed(QStringLiteral("/x/a.srt")),
            QStringLiteral("An error occurred, could not save the file '/x/a.srt'"));
        QCOMPARE(texts.message(Message::ErrorOccurred), texts.byNumber()(37));
    }
};

DRAVIK_TEST_MAIN_GUI(TestServices)

#include "tst_services.moc"
