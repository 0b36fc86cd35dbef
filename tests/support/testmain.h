#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace Dravik::Test {

// Marks the process as a test, points the XDG folders and HOME at a private
// temporary folder so that no test touches the real user's files and tests can run in parallel, keeps
// the home page on 127.0.0.1, and
// selects the offscreen platform unless a display was asked for.
inline QTemporaryDir &isolateEnvironment()
{
    static QTemporaryDir home;
    // The program's real power-off refuses while this is set; programs the
    // tests start inherit it.
    qputenv("DRAVIK_TEST_ENVIRONMENT", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_DOCUMENTS_DIR", root + "/Documents");
    // The system's desktop lists (who opens which file type) are the test's own, empty.
    qputenv("XDG_CONFIG_DIRS", root + "/etc/xdg");
    qputenv("XDG_DATA_DIRS", root + "/usr/share");
    qunsetenv("XDG_CURRENT_DESKTOP");
    // Without a stored home page the program asks 127.0.0.1 on a port where
    // nothing listens (the version check at start, help pages): no test
    // reaches the network. Tests that serve pages store their own address.
    qputenv("DRAVIK_HOME_PAGE", "http://127.0.0.1:9/");
    return home;
}

// Folder of the test fixtures (tests/data).
inline QString dataDir()
{
    return QStringLiteral(DRAVIK_TEST_DATA_DIR);
}

} // namespace Dravik::Test

// A test main for core tests: no GUI application object.
#define DRAVIK_TEST_MAIN_CORE(TestClass)                                                                     \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        Dravik::Test::isolateEnvironment();                                                                  \
        QCoreApplication app(argc, argv);                                                                    \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

// A test main for widget tests (offscreen unless a display was asked for).
#define DRAVIK_TEST_MAIN_GUI(TestClass)                                                                      \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        Dravik::Test::isolateEnvironment();                                                                  \
        QApplication app(argc, argv);                                                                        \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
