// The pictures and texts the program relies on: the files of the application folder and the
// pictures built into the program, checked for what the windows expect of them.
#include "chart_window.h"
#include "test_app.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QStringDecoder>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace {

const QString kAssets = QStringLiteral(FAROVANE_ASSETS_DIR);

// A file of the application folder (a relative path) or a built-in picture (":/...").
QString locate(const QString& name) {
    return name.startsWith(QLatin1Char(':')) ? name : kAssets + QLatin1Char('/') + name;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QImage load(const QString& name) {
    return QImage(locate(name));
}

template <typename T> T field(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

} // namespace

class TestAssets : public QObject {
    Q_OBJECT
  private slots:
    // The window's design pictures are 24-bit bitmaps of fixed sizes, stretched into their controls.
    void bitmaps_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size"); // invalid: any size
        QTest::newRow("default chart") << "Charts/kneeboard.bmp" << QSize();
        QTest::newRow("exit") << "Images/exit.bmp" << QSize(9, 9);
        QTest::newRow("exit hover") << "Images/exitdown.bmp" << QSize(9, 9);
        QTest::newRow("minimise") << "Images/min.bmp" << QSize(9, 9);
        QTest::newRow("minimise hover") << "Images/mindown.bmp" << QSize(9, 9);
        QTest::newRow("tab") << "Images/tab.bmp" << QSize(120, 18);
        QTest::newRow("selected tab") << "Images/tabdown.bmp" << QSize(120, 18);
        QTest::newRow("built-in background") << ":/farovane/background.bmp" << QSize(488, 582);
        QTest::newRow("built-in tab") << ":/farovane/tab.bmp" << QSize(120, 18);
        QTest::newRow("built-in exit") << ":/farovane/exit.bmp" << QSize(9, 9);
        QTest::newRow("built-in minimise") << ":/farovane/min.bmp" << QSize(9, 9);
    }
    void bitmaps() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QByteArray bytes = readAll(locate(name));
        QVERIFY2(bytes.size() > 54, "missing or shorter than a bitmap header");
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(field<quint16>(bytes, 28), quint16(24)); // bits per pixel
        QCOMPARE(field<quint32>(bytes, 30), quint32(0));  // uncompressed
        const QImage image = QImage::fromData(bytes, "BMP");
        QVERIFY(!image.isNull());
        if (size.isValid())
            QCOMPARE(image.size(), size);
        else
            QVERIFY(image.width() >= 300 && image.height() >= 300);
    }

    // Icon and pointers carry transparency: a pointer with a solid square around it would hide the chart.
    void pngPictures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        QTest::newRow("icon") << ":/farovane/icon.png" << 32;
        QTest::newRow("magnifier") << ":/farovane/magnifier.png" << 32;
        QTest::newRow("hand") << ":/farovane/hand.png" << 32;
        QTest::newRow("light bulb") << ":/farovane/lightbulb.png" << 32;
        QTest::newRow("desktop icon") << "farovane2.png" << 256;
    }
    void pngPictures() {
        QFETCH(QString, name);
        QFETCH(int, side);
        const QImage image = load(name);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(side, side));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(side - 1, 0).alpha(), 0);
    }

    // The hand's hot spot is its fingertip at (12, 1): the tip is the first solid row there.
    void handPointsWithItsHotSpot() {
        const QImage hand = load(QStringLiteral(":/farovane/hand.png"));
        QVERIFY(hand.pixelColor(12, 1).alpha() > 200);
        for (int x = 0; x < hand.width(); ++x)
            QVERIFY2(hand.pixelColor(x, 0).alpha() < 64, "something above the fingertip");
        QVERIFY(hand.pixelColor(9, 1).alpha() < 64);
        QVERIFY(hand.pixelColor(16, 1).alpha() < 64);
    }

    // The magnifier's hot spot is (12, 12): the lens is centred there, with its rim solid all round.
    void magnifierLensIsCentredOnItsHotSpot() {
        const QImage glass = load(QStringLiteral(":/farovane/magnifier.png"));
        QVERIFY(glass.pixelColor(12, 12).alpha() < 128);
        for (const QPoint rim : {QPoint(4, 12), QPoint(20, 12), QPoint(12, 4), QPoint(12, 20)})
            QVERIFY2(glass.pixelColor(rim).alpha() > 200,
                     qPrintable(QStringLiteral("rim missing at %1,%2").arg(rim.x()).arg(rim.y())));
    }

    // The window starts with the built-in pictures and re-reads the folder's files at every tick
    // and tab selection: they must be the same pictures, or the window flickers between two looks.
    void folderPicturesMatchBuiltInOnes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("builtin");
        QTest::newRow("tab") << "Images/tab.bmp"
                             << ":/farovane/tab.bmp";
        QTest::newRow("exit") << "Images/exit.bmp"
                              << ":/farovane/exit.bmp";
        QTest::newRow("minimise") << "Images/min.bmp"
                                  << ":/farovane/min.bmp";
    }
    void folderPicturesMatchBuiltInOnes() {
        QFETCH(QString, file);
        QFETCH(QString, builtin);
        const QImage a = load(file);
        QVERIFY(!a.isNull());
        QCOMPARE(a, load(builtin));
    }

    // A hover or selected look that equals the normal one shows the user nothing.
    void secondLooksDiffer_data() {
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("other");
        QTest::newRow("tab") << "Images/tab.bmp"
                             << "Images/tabdown.bmp";
        QTest::newRow("exit") << "Images/exit.bmp"
                              << "Images/exitdown.bmp";
        QTest::newRow("minimise") << "Images/min.bmp"
                                  << "Images/mindown.bmp";
    }
    void secondLooksDiffer() {
        QFETCH(QString, normal);
        QFETCH(QString, other);
        const QImage a = load(normal);
        const QImage b = load(other);
        QVERIFY(!a.isNull() && !b.isNull());
        QVERIFY(a != b);
    }

    // The tips file is read in the 8-bit code page, one tip per line ended by CR LF; a lone LF
    // would glue two tips together and a blank line would show an empty tip.
    void tipsFileHoldsOneTipPerCrLfLine() {
        const QByteArray bytes = readAll(kAssets + QStringLiteral("/tips"));
        QVERIFY(!bytes.isEmpty());
        for (char c : bytes)
            QVERIFY2(uchar(c) < 0x80 && (uchar(c) >= 0x20 || c == '\r' || c == '\n'), "not plain ASCII text");
        QVERIFY(bytes.endsWith("\r\n"));
        int tips = 0;
        for (qsizetype start = 0; start < bytes.size(); ++tips) {
            const qsizetype end = bytes.indexOf("\r\n", start);
            const QByteArray tip = bytes.mid(start, end - start);
            QVERIFY2(!tip.contains('\n') && !tip.contains('\r'), "a line end other than CR LF");
            QVERIFY2(!tip.trimmed().isEmpty(), "an empty tip");
            start = end + 2;
        }
        QVERIFY(tips >= 10);
    }

    // "General Help" opens readme.htm: it must be readable UTF-8 and describe every command of the menu.
    void helpPageDescribesEveryMenuEntry() {
        const QByteArray bytes = readAll(kAssets + QStringLiteral("/readme.htm"));
        QVERIFY(bytes.contains("<meta charset=\"utf-8\">"));
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString page = utf8(bytes);
        QVERIFY(!utf8.hasError());

        TestApp app;
        Module1 state;
        ChartWindow window(app.services(), state);
        QStringList captions;
        std::function<void(QMenu*)> collect = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (!a->isSeparator())
                    captions << a->text().remove(QLatin1Char('&'));
                if (a->menu())
                    collect(a->menu());
            }
        };
        collect(window.menu);
        QVERIFY(captions.size() >= 15);
        for (const QString& caption : captions)
            QVERIFY2(page.contains(caption), qPrintable(caption + QStringLiteral(" is not described")));
    }

    // The build lays out the application folder with every file the program opens.
    void buildLaysOutTheApplicationFolder_data() {
        QTest::addColumn<QString>("file");
        for (const char* f :
             {"Charts/kneeboard.bmp", "Images/exit.bmp", "Images/exitdown.bmp", "Images/min.bmp",
              "Images/mindown.bmp", "Images/tab.bmp", "Images/tabdown.bmp", "tips", "readme.htm"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void buildLaysOutTheApplicationFolder() {
        QFETCH(QString, file);
        const QByteArray built = readAll(QStringLiteral(FAROVANE_BUILT_APP_DIR "/") + file);
        QVERIFY2(!built.isEmpty(), "missing from the built application folder");
        QCOMPARE(built, readAll(kAssets + QLatin1Char('/') + file));
    }
};

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
