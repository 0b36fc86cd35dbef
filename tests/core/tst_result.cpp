/*
 * Checks that a Result made from a value reports success and gives that value back, and one made
 * from an error reports its code and message.
 */
#include "testmain.h"
#include "util/result.h"

class TestResult : public QObject
{
    Q_OBJECT
private slots:
    void valueAndError()
    {
        Dravik::Result<int> good(7);
        QVERIFY(good.ok());
        QCOMPARE(*good, 7);
        // A good result still answers errorCode, with None.
        QCOMPARE(good.errorCode(), Dravik::Error::None);
        Dravik::Result<int> bad(Dravik::makeError(Dravik::Error::NotFound, QStringLiteral("gone")));
        QVERIFY(!bad.ok());
        QCOMPARE(bad.errorCode(), Dravik::Error::NotFound);
        QCOMPARE(bad.errorMessage(), QStringLiteral("gone"));
    }
};

DRAVIK_TEST_MAIN_CORE(TestResult)
#include "tst_result.moc"
