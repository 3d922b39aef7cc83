// The picture loader against real files: every format we read, wrong names, broken files and
// pictures too large to decode.
#include "picture_loader.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <functional>

using platform::FilePictureLoader;
using platform::PictureError;
using Reason = PictureError::Reason;

// Makes Reason known to Qt's metatype system, the form in which a test table keeps its columns:
// refuses_data adds a column of this type and refuses fetches it. The macro has to stand at global
// scope, outside the namespace below.
Q_DECLARE_METATYPE(PictureError::Reason)

namespace {

// A small picture whose quarters have different colours, so that a load can be checked.
QImage quartersPicture(int width, int height) {
    // RGB32 pixels are opaque. The integer halves put a middle row or column of an odd size in the
    // lower or right part. For 40 x 30 the borders lie at x = 20 and y = 15, so (0,0) is red,
    // (39,0) green, (0,29) blue and (39,29) white.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           x < width / 2 ? (y < height / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255))
                                         : (y < height / 2 ? qRgb(0, 255, 0) : qRgb(255, 255, 255)));
    return image;
}

// Encodes in memory with Qt's own image writers. A failure ends the whole run through qFatal,
// because table rows built from empty bytes would test something else than their names say.
QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qFatal("cannot write test picture: %s", qPrintable(writer.errorString()));
    return bytes;
}

// Qt writes no GIF, so the test writes its own: four colours (red, green, blue, white), the
// pixels coded without compression by clearing the code table before each one.
QByteArray gifBytes(const QImage& picture, int claimedWidth = 0, int claimedHeight = 0) {
    // Zero means the picture's own size. A claimed size goes only into the headers; the pixels
    // coded further down stay those of the picture, so a 4 x 4 picture can claim 20000 x 20000.
    const int width = claimedWidth ? claimedWidth : picture.width();
    const int height = claimedHeight ? claimedHeight : picture.height();
    QByteArray gif("GIF89a");
    // GIF stores 16-bit numbers with the low byte first: 20000 is 0x4E20 and goes out as 0x20,
    // 0x4E. Higher bits are dropped, so sides must stay below 65536.
    auto word = [&gif](int value) {
        gif.append(char(value & 0xff));
        gif.append(char((value >> 8) & 0xff));
    };
    word(width);
    word(height);
    // The top bit announces the table and the low three bits, here 1, give 2^(1+1) = 4 entries.
    // The count must agree with the palette written below, or the decoder would take colours for
    // blocks.
    gif.append(char(0x81)); // global colour table of 4 entries
    gif.append(char(0));
    gif.append(char(0));
    const QRgb palette[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (QRgb c : palette) {
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    // The frame starts at 0,0 and covers the whole claimed canvas, so both size fields of the file
    // agree.
    gif.append(',');
    word(0);
    word(0);
    word(width);
    word(height);
    gif.append(char(0));
    gif.append(char(2)); // minimum code size: codes of 3 bits, 4 clears, 5 ends
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    // Packs 3-bit codes into bytes from the lowest bit up. The codes 4, 0, 4 give 4 + (4 << 6) =
    // 260 in 9 bits: the byte 4 goes out and one bit, a 1, waits for the next code.
    auto code = [&](int value) {
        bits |= quint32(value) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The clear keeps the codes at 3 bits. Without it the decoder's table would grow with
            // the pixels, and it would soon expect wider codes than are written here.
            code(4);
            // The palette entries made by qRgb have full alpha, so the pixel needs it too for the
            // comparison to match.
            const QRgb pixel = picture.pixel(x, y) | 0xff000000;
            int index = 0;
            // The search stops at 3 without comparing, so a colour outside the palette is written
            // as white.
            while (index < 3 && palette[index] != pixel)
                ++index;
            code(index);
        }
    code(5);
    // Writes the last unfinished byte; its unused high bits are zero.
    if (bitCount > 0)
        data.append(char(bits & 0xff));
    // One byte holds a block's length, so the data is split at 255. A 40 x 30 picture has 2401
    // codes or 7203 bits, which makes 901 bytes in blocks of 255, 255, 255 and 136. A block of
    // length 0 then ends the data.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(';');
    return gif;
}

// The 54-byte header of an uncompressed 24-bit BMP of the given size, without pixels.
QByteArray bmpHeader(int width, int height) {
    QByteArray bmp;
    auto u16 = [&bmp](quint32 v) {
        bmp.append(char(v & 0xff));
        bmp.append(char((v >> 8) & 0xff));
    };
    // The low half goes first, and u16 writes its low byte first, which gives the little-endian
    // order of BMP.
    auto u32 = [&](quint32 v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    // BMP rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes and takes 12. The
    // unsigned arithmetic still holds the largest sizes used here, such as 60000 x 20000 = 1.2
    // billion bytes.
    const quint32 rowBytes = (quint32(width) * 3 + 3) / 4 * 4;
    bmp.append("BM");
    u32(54 + rowBytes * quint32(height));
    u32(0);
    // The pixels start right after the headers, 14 bytes of file header and the 40 announced next.
    u32(54);
    u32(40);
    u32(quint32(width));
    u32(quint32(height));
    u16(1);
    u16(24);
    u32(0);
    u32(rowBytes * quint32(height));
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    return bmp;
}

// A JPEG whose frame header claims another size; the scan still holds the small picture.
QByteArray jpegClaimingSize(int width, int height) {
    QByteArray jpeg = encode(quartersPicture(64, 48), "JPEG");
    const qsizetype frame = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    if (frame < 0)
        qFatal("no baseline frame header in test JPEG");
    // After the two marker bytes come two of length and one of precision, so the height is at
    // offset 5 and the width at 7. JPEG puts the high byte first: 20000 becomes 0x4E, 0x20.
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xff);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xff);
    return jpeg;
}

// Cuts just before the start-of-scan marker, which leaves the tables and the frame header with its
// size but no coded pixels.
QByteArray upToScan(const QByteArray& jpeg) {
    return jpeg.left(jpeg.indexOf(QByteArray("\xff\xda", 2)));
}

} // namespace

// Qt Test runs loads and refuses once for each row of the table that the function of the same name
// ending in _data builds. The helpers stand outside the slots section, since private slots would
// be run as tests.
class TestPictureLoader : public QObject {
    Q_OBJECT
  private slots:
    void loads_data();
    void loads();
    void refuses_data();
    void refuses();
    void raisesQtsDefaultLimitForBigCharts();

  private:
    // The file is closed, and so flushed, when this returns; the loader then sees all the bytes.
    // An existing file of the same name is overwritten.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // One folder serves all rows and is removed with the test object. The row for a missing file
    // therefore relies on no other row writing missing.bmp.
    QTemporaryDir m_dir;
};

void TestPictureLoader::loads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QPoint>>("checkAt"); // pixels that must be as drawn
    QTest::addColumn<int>("tolerance");         // JPEG only comes close

    const QImage picture = quartersPicture(40, 30);
    // Formats without loss are checked at the outermost pixels. JPEG blurs the colours where
    // quarters meet, so it is checked in the middle of each quarter.
    const QList<QPoint> corners{{0, 0}, {39, 0}, {0, 29}, {39, 29}};
    const QList<QPoint> quarterCentres{{10, 8}, {30, 8}, {10, 22}, {30, 22}};
    const QByteArray bmp = encode(picture, "BMP");
    const QByteArray jpeg = encode(picture, "JPEG");
    const QByteArray gif = gifBytes(picture);
    QTest::newRow("bmp") << "picture.bmp" << bmp << picture.size() << corners << 0;
    QTest::newRow("jpeg") << "picture.jpg" << jpeg << picture.size() << quarterCentres << 40;
    QTest::newRow("gif") << "picture.gif" << gif << picture.size() << corners << 0;
    // In these rows the suffix contradicts the bytes or is absent, and the picture must still
    // load: the content decides the format.
    QTest::newRow("gif named .jpg") << "gif-named.jpg" << gif << picture.size() << corners << 0;
    QTest::newRow("bmp named .jpg") << "bmp-named.jpg" << bmp << picture.size() << corners << 0;
    QTest::newRow("jpeg named .bmp") << "jpeg-named.bmp" << jpeg << picture.size() << quarterCentres << 40;
    QTest::newRow("bmp without suffix") << "chart" << bmp << picture.size() << corners << 0;
    QTest::newRow("upper-case suffix") << "PICTURE.BMP" << bmp << picture.size() << corners << 0;

    // Cut files load with the missing part filled in and the rest intact. A BMP stores its
    // bottom row first, so what is left of it is the bottom.
    const QImage big = quartersPicture(256, 192);
    // JPEG and GIF store the top first, so their cut files are checked in the upper half only, the
    // BMP in its bottom row.
    const QByteArray bigJpeg = encode(big, "JPEG");
    const QByteArray bigBmp = encode(big, "BMP");
    const QByteArray bigGif = gifBytes(big);
    QTest::newRow("truncated jpeg") << "truncated.jpg" << bigJpeg.left(bigJpeg.size() * 3 / 4) << big.size()
                                    << QList<QPoint>{{64, 48}, {192, 48}} << 40;
    QTest::newRow("truncated bmp") << "truncated.bmp" << bigBmp.left(bigBmp.size() * 3 / 4) << big.size()
                                   << QList<QPoint>{{0, 191}, {255, 191}} << 0;
    QTest::newRow("truncated gif") << "truncated.gif" << bigGif.left(bigGif.size() * 3 / 4) << big.size()
                                   << QList<QPoint>{{0, 0}, {255, 0}} << 0;
}

void TestPictureLoader::loads() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QList<QPoint>, checkAt);
    QFETCH(int, tolerance);

    FilePictureLoader loader;
    const QImage image = loader.LoadPicture(write(name, bytes));
    // Comes before the pixel checks, since it ends the test when the size is wrong and the points
    // could lie outside the image.
    QCOMPARE(image.size(), size);
    const QImage expected = quartersPicture(size.width(), size.height());
    for (QPoint at : checkAt) {
        const QColor got = image.pixelColor(at);
        const QColor want = expected.pixelColor(at);
        // The worst of the three channels counts. Red read as (230, 12, 5) is off by 25, which
        // passes for JPEG with its 40 and fails where the tolerance is 0.
        const int off = std::max({std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                                  std::abs(got.blue() - want.blue())});
        QVERIFY2(off <= tolerance, qPrintable(QStringLiteral("at %1,%2: %3 instead of %4")
                                                  .arg(at.x())
                                                  .arg(at.y())
                                                  .arg(got.name(), want.name())));
    }
}

void TestPictureLoader::refuses_data() {
    QTest::addColumn<QString>("name");
    // A function instead of bytes, because some rows need a folder, or a path with nothing there.
    // It runs in refuses, not while the table is built.
    QTest::addColumn<std::function<QString(const QString&)>>("make"); // makes the file, returns its path
    QTest::addColumn<Reason>("reason");

    // The inner function copies the bytes, since it is called after this one has returned and the
    // argument is gone.
    auto file = [this](const QByteArray& bytes) {
        return std::function<QString(const QString&)>(
            [this, bytes](const QString& name) { return write(name, bytes); });
    };
    const QByteArray jpeg = encode(quartersPicture(64, 48), "JPEG");

    QTest::newRow("missing file") << "missing.bmp"
                                  << std::function<QString(const QString&)>(
                                         [this](const QString& name) { return m_dir.filePath(name); })
                                  << Reason::NotFound;
    QTest::newRow("empty path") << "" << std::function<QString(const QString&)>([](const QString&) {
        return QString();
    }) << Reason::NotFound;
    QTest::newRow("folder") << "folder.bmp"
                            << std::function<QString(const QString&)>([this](const QString& name) {
                                   // A folder exists, so the expected reason is NotAPicture and
                                   // not NotFound, even with a picture's suffix.
                                   QDir(m_dir.path()).mkdir(name);
                                   return m_dir.filePath(name);
                               })
                            << Reason::NotAPicture;
    QTest::newRow("empty file") << "empty.bmp" << file(QByteArray()) << Reason::NotAPicture;
    QTest::newRow("text named .jpg") << "text-named.jpg" << file("Runway 27, wind calm.\n")
                                     << Reason::NotAPicture;
    QTest::newRow("text named .gif") << "text-named.gif" << file("GIF? no.\n") << Reason::NotAPicture;
    QTest::newRow("header-only jpeg") << "header-only.jpg" << file(upToScan(jpeg)) << Reason::NotAPicture;
    QTest::newRow("jpeg start only") << "start-only.jpg" << file(jpeg.left(2)) << Reason::NotAPicture;
    // Headers claiming 20000 x 20000 pixels (1.5 GiB decoded) in files of a few bytes: refused
    // from the header, before any memory for the pixels is taken.
    QTest::newRow("bmp over the limit")
        << "huge-header.bmp" << file(bmpHeader(20000, 20000)) << Reason::TooLarge;
    QTest::newRow("gif over the limit")
        << "huge-header.gif" << file(gifBytes(quartersPicture(4, 4), 20000, 20000)) << Reason::TooLarge;
    QTest::newRow("jpeg over the limit")
        << "huge-header.jpg" << file(jpegClaimingSize(20000, 20000)) << Reason::TooLarge;
    // At 4 bytes a pixel this single row would take 1.2 GB, so a small height alone must not let a
    // picture through.
    QTest::newRow("one row, too wide") << "wide.bmp" << file(bmpHeader(300'000'000, 1)) << Reason::TooLarge;
}

void TestPictureLoader::refuses() {
    QFETCH(QString, name);
    QFETCH(std::function<QString(const QString&)>, make);
    QFETCH(Reason, reason);

    const QString path = make(name);
    FilePictureLoader loader;
    try {
        // Reaching the line after this call is the failure. Only a PictureError counts as a
        // refusal; no other exception is accepted in its place.
        loader.LoadPicture(path);
        QFAIL("the picture loaded");
    } catch (const PictureError& e) {
        QCOMPARE(e.reason(), reason);
        // The message names the file, so that a user can tell which chart is at fault.
        QVERIFY2(QString::fromStdString(e.what()).contains(path), e.what());
    }
}

void TestPictureLoader::raisesQtsDefaultLimitForBigCharts() {
    // 6000 x 6000 takes 137 MiB decoded, over Qt's default limit of 128 MiB. The file holds
    // the header and one row; the decoder fills in the missing pixels.
    FilePictureLoader loader;
    // A row of 6000 pixels takes 18000 bytes, already a multiple of 4, so it needs no padding.
    const QByteArray bmp = bmpHeader(6000, 6000) + QByteArray(6000 * 3, '\x7f');
    try {
        const QImage image = loader.LoadPicture(write(QStringLiteral("big.bmp"), bmp));
        QCOMPARE(image.size(), QSize(6000, 6000));
    } catch (const PictureError& e) {
        QFAIL(e.what());
    }
}

// A main without a GUI application is enough, as QImage works without one. The moc file is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestPictureLoader)
#include "test_picture_loader.moc"
