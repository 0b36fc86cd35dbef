/*
 * Checks two case-sensitive plain-text search routines with data-driven Qt tests. findForward
 * returns the index of the first match at or after a start position, or -1. replaceAll replaces
 * each match from the start position on and reports the new text, the number of replacements and
 * where the last one now starts. A last test checks that a stop callback ends a replaceAll run
 * early.
 */
#include "testmain.h"

#include "editing/findreplace.h"

using namespace Dravik::Editing;

class TestFindReplace : public QObject
{
    Q_OBJECT

private slots:
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("expected");
        // The "Cat" at 4 differs in case and is skipped, so the hit is the lower-case "cat" at 16.
        QTest::newRow("case-sensitive") << "The Cat and the cat"
                                        << "cat" << 0 << 16;
        QTest::newRow("no lower-case match") << "A Cat"
                                             << "cat" << 0 << -1;
        // From 1 the hit at 0 has already begun, so the next one, at 3, is returned.
        QTest::newRow("from after a hit") << "ab ab ab"
                                          << "ab" << 1 << 3;
        // A start equal to the hit's index still finds it, while a start past the text length, as
        // in the next row, gives -1.
        QTest::newRow("at the very end") << "abc"
                                         << "c" << 2 << 2;
        QTest::newRow("beyond the end") << "abc"
                                        << "c" << 4 << -1;
        // An empty search text finds nothing rather than matching at the start.
        QTest::newRow("empty search") << "abc"
                                      << "" << 0 << -1;
    }
    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, from);
        QFETCH(int, expected);
        QCOMPARE(findForward(text, what, from), qsizetype(expected));
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lastStart");
        // Replacements are not searched again, so each original a becomes aa once. lastStart 4 is
        // the third a's index after each of the two earlier replacements has added one character.
        QTest::newRow("replacement holds the find text") << "aaa"
                                                         << "a"
                                                         << "aa" << 0 << "aaaaaa" << 3 << 4;
        // A single-blank find text on text of blanks and a line break replaces nothing; lastStart
        // is -1 whenever the count is 0.
        QTest::newRow("blanks only") << "   \r\n  "
                                     << " "
                                     << "x" << 0 << "   \r\n  " << 0 << -1;
        QTest::newRow("from the caret in the middle") << "cat cat cat"
                                                      << "cat"
                                                      << "dog" << 4 << "cat dog dog" << 2 << 8;
        // The match at 0 begins before start 1 and stays, even though start falls inside it.
        QTest::newRow("caret inside an occurrence") << "cat cat"
                                                    << "cat"
                                                    << "dog" << 1 << "cat dog" << 1 << 4;
        QTest::newRow("case-sensitive") << "Cat cat"
                                        << "cat"
                                        << "dog" << 0 << "Cat dog" << 1 << 4;
        // Removing the first four-character match shifts the second from 6 to 2, which is what
        // lastStart reports.
        QTest::newRow("to nothing, across lines") << "a<\r\n>b<\r\n>c"
                                                  << "<\r\n>"
                                                  << "" << 0 << "abc" << 2 << 2;
        QTest::newRow("no occurrence") << "abc"
                                       << "x"
                                       << "y" << 0 << "abc" << 0 << -1;
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(int, start);
        QFETCH(QString, expected);
        QFETCH(int, count);
        QFETCH(int, lastStart);
        const ReplaceAllResult result = Dravik::Editing::replaceAll(text, find, replacement, start);
        QCOMPARE(result.text, expected);
        QCOMPARE(result.count, count);
        QCOMPARE(result.lastStart, qsizetype(lastStart));
    }

    void stopRequestEndsTheRun()
    {
        int asked = 0;
        // The expected count of 2 means the callback's third call, the first to return true, comes
        // before the third replacement. The two replacements already made are kept.
        const ReplaceAllResult result = Dravik::Editing::replaceAll(QStringLiteral("a a a a"),
            QStringLiteral("a"), QStringLiteral("b"), 0, [&asked] { return ++asked > 2; });
        QCOMPARE(result.text, QStringLiteral("b b a a"));
        QCOMPARE(result.count, 2);
    }
};

DRAVIK_TEST_MAIN_CORE(TestFindReplace)
#include "tst_findreplace.moc"
