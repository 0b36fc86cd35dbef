/*
 * Tests the program's PNG decoding, the picture cache filled at start-up, the splash window drawn
 * from a cached picture, and icons that are built only when first needed. Decoded images are
 * compared pixel by pixel with Qt's own reader on pictures taken from the resource store. Damaged
 * byte arrays must give a null image. The cache tests call StartupPrefetch::finish() before
 * reading the shared PictureCache instance. The icon test counts the calls of the factory given to
 * deferredIcon to see when it runs.
 */
#include "app/mainwindow.h"
#include "app/splash.h"
#include "app/startupprefetch.h"
#include "controls/deferredicon.h"
#include "controls/picturecache.h"
#include "engine/resourcestore.h"
#include "testmain.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

using namespace Dravik::Gui;

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void decodesLikeQtsReader_data();
    void decodesLikeQtsReader();
    void damagedBytesGiveNoImage_data();
    void damagedBytesGiveNoImage();
    void prefetchFillsTheCache();
    void splashShowsItsPicture();
    void deferredIconIsMadeOnFirstUse();
};

namespace {

// Reference decoder: reads the bytes as PNG through QImageReader and converts the result to
// ARGB32, so its format matches what decodePng must deliver. A failed read gives a null image,
// which the caller checks.
QImage readWithQt(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void TestPictures::decodesLikeQtsReader_data()
{
    // Each of the four resource ids below becomes a row named by that id.
    QTest::addColumn<QString>("id");
    // A flag, a toolbar picture, a picture with transparency and a large texture.
    for (const char *id : { "101", "201", "CHECKED", "MENUBG" })
        QTest::newRow(id) << QString::fromLatin1(id);
}

void TestPictures::decodesLikeQtsReader()
{
    QFETCH(QString, id);
    // The raw PNG bytes from the resource store; an empty array means the id gave nothing, so the
    // row stops at the next check.
    const QByteArray bytes = Dravik::Zelmar::ResourceStore::instance().picture(id);
    QVERIFY(!bytes.isEmpty());
    const QImage ours = decodePng(bytes);
    const QImage qts = readWithQt(bytes);
    QVERIFY(!qts.isNull());
    QCOMPARE(ours.size(), qts.size());
    // No conversion is applied to decodePng's result, so it must produce ARGB32 itself.
    QCOMPARE(ours.format(), QImage::Format_ARGB32);
    // Fully transparent pixels may differ in their colour channels only.
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = qts.pixel(x, y);
            // Alpha is zero in both images, so the pixel is invisible either way and its colour
            // channels are not compared.
            if (qAlpha(a) == 0 && qAlpha(b) == 0)
                continue;
            // The failure names the coordinates and both pixels as eight hex digits, for example
            // "pixel 3,5: ff102030 against ff102031".
            if (a != b)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 against %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(a, 8, 16, QLatin1Char('0'))
                                     .arg(b, 8, 16, QLatin1Char('0'))));
        }
    }
}

void TestPictures::damagedBytesGiveNoImage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The truncated rows cut one real PNG short: once to its first 40 bytes and once to half its
    // length.
    const QByteArray png = Dravik::Zelmar::ResourceStore::instance().picture(QStringLiteral("201"));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("GIF89a this is not a PNG at all");
    QTest::newRow("cut after the header") << png.left(40);
    QTest::newRow("cut in the data") << png.left(png.size() / 2);
}

void TestPictures::damagedBytesGiveNoImage()
{
    QFETCH(QByteArray, bytes);
    // Each damaged input must give a null image rather than a partly decoded one.
    QVERIFY(decodePng(bytes).isNull());
}

void TestPictures::prefetchFillsTheCache()
{
    const QStringList ids = StartupPrefetch::windowPictureIds();
    // The flags and the toolbar are among them, each once.
    QVERIFY(ids.contains(QStringLiteral("101")));
    QVERIFY(ids.contains(QStringLiteral("201")));
    // A set drops duplicates, so equal sizes mean that no id is listed twice.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    StartupPrefetch prefetch;
    // finish() runs before the cache is read, so the prefetched pictures are in place.
    prefetch.finish();
    for (const QString &id : ids) {
        const std::optional<QImage> cached = PictureCache::instance().find(id);
        QVERIFY2(cached, qPrintable(id));
        QVERIFY2(!cached->isNull(), qPrintable(id));
        // Each cached image must equal a fresh decode of the same resource bytes.
        QCOMPARE(*cached, decodePng(Dravik::Zelmar::ResourceStore::instance().picture(id)));
    }
}

void TestPictures::splashShowsItsPicture()
{
    StartupPrefetch prefetch;
    prefetch.finish();
    // The splash picture is cached under its resource path rather than under a numeric id.
    const std::optional<QImage> picture
        = PictureCache::instance().find(QStringLiteral(":/dravik/splash.png"));
    QVERIFY(picture);
    QVERIFY(!picture->isNull());
    Splash splash(QStringLiteral("Dravik"), QStringLiteral("9.8.7"));
    // The splash window takes exactly the picture's size.
    QCOMPARE(picture->size(), splash.size());
    // Converting to RGB32 drops alpha from the grabbed window, so its pixels compare directly with
    // the picture's.
    const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Outside the version and status lines the window shows the picture as
    // it is: its frame, its background and the program's name.
    for (const QPoint &at : { QPoint(0, 0), QPoint(20, 60), QPoint(150, 25), QPoint(499, 136) })
        QCOMPARE(shown.pixel(at), picture->pixel(at));
    // The version is drawn over it.
    const QRect version(MainWindow::twips(2640), MainWindow::twips(720), 60, splash.fontMetrics().height());
    // The version text "9.8.7" is drawn inside this rectangle, so that area of the grab must
    // differ from the same area of the picture.
    QVERIFY(shown.copy(version) != picture->copy(version));
}

void TestPictures::deferredIconIsMadeOnFirstUse()
{
    int made = 0;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    // The factory counts its calls in made; neither creating nor copying the icon may run it.
    const QIcon icon = deferredIcon([&] {
        ++made;
        return QIcon(red);
    });
    const QIcon copy = icon; // as a menu item keeps it
    QCOMPARE(made, 0);
    // The first query, made on a copy, builds the icon, so made becomes 1.
    QVERIFY(!copy.isNull());
    QCOMPARE(made, 1);
    // Using the original afterwards reuses the icon that was built, and the factory is not called
    // again.
    QCOMPARE(icon.pixmap(16, 16).toImage().pixel(4, 4), QColor(Qt::red).rgb());
    QCOMPARE(made, 1);

    // A factory that returns a null icon gives a null icon with no pixmap.
    const QIcon empty = deferredIcon([] { return QIcon(); });
    QVERIFY(empty.isNull());
    QVERIFY(empty.pixmap(16, 16).isNull());
}

DRAVIK_TEST_MAIN_GUI(TestPictures)
#include "tst_pictures.moc"
