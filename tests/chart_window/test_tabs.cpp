// Tab selection: marks, tab pictures, the chart kind and both viewers, with bad chart files.
#include "chart_fixture.h"
#include "chart_rules.h"

#include <QBuffer>
#include <QDir>
#include <QPdfWriter>
#include <QtTest>

namespace {
// A 1 x 1 red GIF, made by hand: Qt writes no GIF.
const QByteArray kRedGif =
    QByteArray::fromHex("474946383961010001008000"
                        "00ff000000000021f90400000000002c00000000010001000002024401003b");

// Drawing on a single page gives a PDF of one page, which the page count check relies on. The
// painter must end before the bytes are returned, because ending it is what completes the document
// in the buffer.
QByteArray tinyPdf() {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter p(&writer);
    p.drawText(100, 100, QStringLiteral("Approach chart"));
    p.end();
    return out;
}
// The header of a 24-bit BMP claiming 20000 x 20000 pixels (1.5 GB decoded), and no pixels.
QByteArray hugeBmpHeader() {
    QByteArray h(54, '\0');
    // Writes a number as four bytes, lowest first, as BMP stores it: put32(18, 20000) puts 0x20,
    // 0x4e, 0, 0 at offsets 18 to 21.
    auto put32 = [&h](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            h[at + i] = char((v >> (8 * i)) & 0xff);
    };
    h[0] = 'B';
    h[1] = 'M';
    // The size claimed is 54 + 1,200,000,000 bytes at three bytes a pixel, which still fits in 32
    // bits. The array itself stays 54 bytes long.
    put32(2, 54 + 20000u * 20000u * 3u);
    put32(10, 54);
    put32(14, 40);
    put32(18, 20000);
    put32(22, 20000);
    h[26] = 1;
    h[28] = 24;
    return h;
}
} // namespace

class TestTabs : public QObject {
    Q_OBJECT

    QList<QAction*> zoomEntries(ChartWindow& w) {
        return {w.mnuzoomin, w.mnuzoomout, w.mnuzoomreset, w.mnubest};
    }
    // True if all four entries are in the state asked for. With enabled false a mix also counts as
    // a mismatch, so this is not simply the opposite of the call with true.
    bool zoomEntriesEnabled(ChartWindow& w, bool enabled) {
        for (QAction* a : zoomEntries(w))
            if (a->isEnabled() != enabled)
                return false;
        return true;
    }

  private slots:
    // The rule looks at the last three characters and accepts pdf and PDF but no mixed case. No
    // dot is required. A path of fewer than three characters is compared whole, so "df" fails.
    void chartKind_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("lower-case pdf") << QStringLiteral("/charts/a.pdf") << true;
        QTest::newRow("upper-case PDF") << QStringLiteral("/charts/A.PDF") << true;
        QTest::newRow("mixed Pdf") << QStringLiteral("/charts/a.Pdf") << false;
        QTest::newRow("mixed pDF") << QStringLiteral("/charts/a.pDF") << false;
        QTest::newRow("no dot needed") << QStringLiteral("/charts/apdf") << true;
        QTest::newRow("exactly pdf") << QStringLiteral("pdf") << true;
        QTest::newRow("shorter, compared whole") << QStringLiteral("df") << false;
        QTest::newRow("picture") << QStringLiteral("/charts/a.jpg") << false;
        QTest::newRow("pdf not at the end") << QStringLiteral("/charts/a.pdf.jpg") << false;
    }
    void chartKind() {
        QFETCH(QString, path);
        QFETCH(bool, pdf);
        QCOMPARE(chart_rules::isPdfChart(path), pdf);
    }

    void selectionMarksTheTabAndReadsTabPicturesEveryTime() {
        ChartFixture f;
        const QImage up = solidPicture(Qt::darkBlue, 120, 18), down = solidPicture(Qt::darkRed, 120, 18);
        f.load([&](TestApp& app) {
            savePicture(up, app.path(QStringLiteral("Images/tab.bmp")), "BMP");
            savePicture(down, app.path(QStringLiteral("Images/tabdown.bmp")), "BMP");
        });
        ChartWindow& w = f.w();
        // Both lists are in slot order, which is not the order of the image numbers: slot 1 is
        // Image5 and slot 2 is Image3.
        const QList<QLabel*> labels{w.Label1, w.Label2, w.Label3, w.Label4};
        const QList<ImageControl*> tabs{w.Image5, w.Image3, w.Image4, w.Image6};
        for (int slot = 1; slot <= 4; ++slot) {
            // Caption and tab picture of one slot do the same.
            if (slot % 2)
                QTest::mouseClick(labels[slot - 1], Qt::LeftButton);
            else
                QTest::mouseClick(tabs[slot - 1], Qt::LeftButton);
            // All four tabs are checked after each click, so a tab left marked from the turn
            // before is noticed too.
            for (int i = 0; i < 4; ++i) {
                const bool selected = i == slot - 1;
                QCOMPARE(captionColour(labels[i]), selected ? QColor(0, 255, 255) : QColor(0, 192, 192));
                // QImage compares formats as well as pixels, and a picture read from a BMP may
                // come back in another format, so it is converted before the comparison.
                QCOMPARE(tabs[i]->picture().convertToFormat(QImage::Format_RGB32), selected ? down : up);
            }
        }
        // Nothing is cached: a changed tab picture shows at the next selection, of the same tab too.
        const QImage newDown = solidPicture(Qt::darkGreen, 120, 18);
        // Slot 4 is still selected from the loop. New bytes under the same name must show when it
        // is selected again, so SelectTab may not return early for an unchanged slot.
        savePicture(newDown, f.app.path(QStringLiteral("Images/tabdown.bmp")), "BMP");
        w.SelectTab(4);
        QCOMPARE(w.Image6->picture().convertToFormat(QImage::Format_RGB32), newDown);
    }

    void missingTabPicturesGiveTheBuiltInOne() {
        ChartFixture f;
        f.load([](TestApp& app) {
            app.remove(app.path(QStringLiteral("Images/tab.bmp")));
            app.remove(app.path(QStringLiteral("Images/tabdown.bmp")));
        });
        // With both files gone the selected tab takes its picture from the resources, while the
        // caption mark and the default chart for the empty slot work as usual.
        f.w().SelectTab(2);
        QCOMPARE(f.w().Image3->picture(), QImage(QStringLiteral(":/farovane/tab.bmp")));
        QCOMPARE(captionColour(f.w().Label2), QColor(0, 255, 255));
        QCOMPARE(f.w().scrollpic->picture(), QImage(f.app.path(QStringLiteral("Charts/kneeboard.bmp"))));
    }

    void pictureAndPdfBranches() {
        ChartFixture f;
        const QImage chart = solidPicture(Qt::yellow, 64, 48);
        f.load([&](TestApp& app) {
            savePicture(chart, app.scratch(QStringLiteral("sid.bmp")), "BMP");
            app.writeFile(app.scratch(QStringLiteral("app1.pdf")), tinyPdf());
        });
        ChartWindow& w = f.w();
        // Slot 2 is left without a path on purpose; selecting it later brings up the default
        // chart.
        f.state.sChartFile1 = f.app.scratch(QStringLiteral("sid.bmp"));
        f.state.sChartFile3 = f.app.scratch(QStringLiteral("app1.pdf"));

        w.mnuzoomin->trigger(); // a zoom mode that must survive every change of tab
        w.SelectTab(1);
        QCOMPARE(w.scrollpic->picture().convertToFormat(QImage::Format_RGB32), chart);
        QVERIFY(w.scrollpic->isVisible() && !w.Pdf1->isVisible());
        QVERIFY(zoomEntriesEnabled(w, true));

        w.SelectTab(3);
        QVERIFY(!w.scrollpic->isVisible() && w.Pdf1->isVisible());
        // The entries are disabled while the PDF shows, but the check mark on the chosen mode must
        // stay, so that the mode is still on when a picture returns.
        QVERIFY(zoomEntriesEnabled(w, false));
        QVERIFY(w.mnuzoomin->isChecked());
        QTRY_COMPARE(w.Pdf1->pageCount(), 1);
        QVERIFY(w.Pdf1->message().isEmpty());

        // An empty slot shows the default chart and re-enables the zoom entries, marks unchanged.
        w.SelectTab(2);
        QCOMPARE(w.scrollpic->picture(), QImage(f.app.path(QStringLiteral("Charts/kneeboard.bmp"))));
        QVERIFY(w.scrollpic->isVisible() && !w.Pdf1->isVisible());
        QVERIFY(zoomEntriesEnabled(w, true));
        QVERIFY(w.mnuzoomin->isChecked());
        QCOMPARE(w.scrollpic->mousepointer(), 99);
        QCOMPARE(w.scrollpic->zoom(), 100);
    }

    void badPictureCharts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: no file; "<dir>": a folder
        QTest::addColumn<bool>("shown");
        QByteArray jpeg;
        {
            QBuffer b(&jpeg);
            b.open(QIODevice::WriteOnly);
            // Detail in the picture, so most of the file is picture data, not headers.
            QImage detailed(256, 256, QImage::Format_RGB32);
            // The colour values stay within 0 to 255: x and y through the loops, the product
            // through the mask, so 20 * 20 = 400 gives 144.
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    detailed.setPixel(x, y, qRgb(x, y, (x * y) & 255));
            detailed.save(&b, "JPG");
        }
        QByteArray bmp;
        {
            QBuffer b(&bmp);
            b.open(QIODevice::WriteOnly);
            solidPicture(Qt::cyan, 16, 16).save(&b, "BMP");
        }
        QTest::newRow("missing") << "missing.jpg" << QByteArray() << false;
        QTest::newRow("directory") << "folder.jpg" << QByteArray("<dir>") << false;
        // This array is empty but not null, so a file of zero bytes is written, whereas the null
        // array of the first row writes none.
        QTest::newRow("zero bytes") << "empty.jpg" << QByteArray("") << false;
        QTest::newRow("text named .jpg") << "text.jpg" << QByteArray("not a picture at all\n") << false;
        QTest::newRow("header-only jpeg") << "header.jpg" << jpeg.left(20) << false;
        QTest::newRow("gif named .jpg") << "gif-named.jpg" << kRedGif << true;
        QTest::newRow("bmp named .jpg") << "bmp-named.jpg" << bmp << true;
        // Two thirds of the bytes reach well into the picture data, and a partly decoded picture
        // counts as a chart.
        QTest::newRow("truncated jpeg") << "truncated.jpg" << jpeg.left(jpeg.size() * 2 / 3) << true;
        // Mixed case is not taken as a PDF, so the file goes to the picture branch and fails to
        // load there.
        QTest::newRow("pdf named .Pdf") << "chart.Pdf" << tinyPdf() << false;
        QTest::newRow("over the decode limit") << "huge.bmp" << hugeBmpHeader() << false;
    }
    void badPictureCharts() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        ChartFixture f;
        const QImage previous = solidPicture(Qt::yellow, 32, 32);
        f.load([&](TestApp& app) {
            savePicture(previous, app.scratch(QStringLiteral("good.bmp")), "BMP");
            const QString path = app.scratch(name);
            if (bytes == "<dir>")
                QDir().mkpath(path);
            else if (!bytes.isNull())
                app.writeFile(path, bytes);
        });
        ChartWindow& w = f.w();
        f.state.sChartFile1 = f.app.scratch(QStringLiteral("good.bmp"));
        f.state.sChartFile2 = f.app.scratch(name);
        w.SelectTab(1);
        // 140 differs from the reset value, so the checks below can tell a zoom that was kept from
        // one put back to 100.
        w.scrollpic->setZoom(140);
        w.SelectTab(2);
        QCOMPARE(captionColour(w.Label2), QColor(0, 255, 255)); // marked in every case
        if (shown) {
            // Shows that another picture replaced the yellow one; its exact pixels are not
            // checked.
            QVERIFY(w.scrollpic->picture().convertToFormat(QImage::Format_RGB32) != previous);
            QCOMPARE(w.scrollpic->zoom(), 140);
        } else {
            // The failure path: the previous chart stays and the zoom goes back to 100.
            QCOMPARE(w.scrollpic->picture().convertToFormat(QImage::Format_RGB32), previous);
            QCOMPARE(w.scrollpic->zoom(), 100);
        }
        QVERIFY(w.scrollpic->isVisible());
    }

    void failedPictureAfterPdfLeavesThePdfShown() {
        ChartFixture f;
        f.load([](TestApp& app) { app.writeFile(app.scratch(QStringLiteral("a.pdf")), tinyPdf()); });
        ChartWindow& w = f.w();
        f.state.sChartFile1 = f.app.scratch(QStringLiteral("a.pdf"));
        f.state.sChartFile2 = f.app.scratch(QStringLiteral("gone.jpg"));
        w.mnubest->trigger();
        w.SelectTab(1);
        // This load fails while a PDF is showing. The viewers may be swapped only once a picture
        // has loaded, or an old picture would take the place of the PDF.
        w.SelectTab(2);
        QVERIFY(w.Pdf1->isVisible() && !w.scrollpic->isVisible());
        QVERIFY(zoomEntriesEnabled(w, false));
        QVERIFY(w.mnubest->isChecked()); // the mode stays on
        QCOMPARE(w.scrollpic->paintmode(), 4);
        QCOMPARE(w.scrollpic->zoom(), 100);
    }

    void missingDefaultChartTakesTheFailurePath() {
        ChartFixture f;
        f.load();
        // Removed after loading, so the window already holds a chart that the failed selection can
        // leave in place. Slot 4 has no path, which is why the default is needed, and a zoom of 60
        // makes the reset to 100 visible.
        f.app.remove(f.app.path(QStringLiteral("Charts/kneeboard.bmp")));
        const QImage before = f.w().scrollpic->picture();
        f.w().scrollpic->setZoom(60);
        f.w().SelectTab(4);
        QCOMPARE(f.w().scrollpic->picture(), before);
        QCOMPARE(f.w().scrollpic->zoom(), 100);
    }

    void badPdfChartsShowTheViewersMessage() {
        ChartFixture f;
        f.load([](TestApp& app) {
            app.writeFile(app.scratch(QStringLiteral("junk.pdf")), "%PDF-1.4\ngarbage");
        });
        ChartWindow& w = f.w();
        f.state.sChartFile1 = f.app.scratch(QStringLiteral("missing.pdf"));
        f.state.sChartFile2 = f.app.scratch(QStringLiteral("junk.pdf"));
        // Unlike a bad picture, a bad PDF does not leave the previous chart in view: the PDF
        // viewer comes up with a message and no pages, whether the file is missing or broken.
        for (int slot : {1, 2}) {
            w.SelectTab(slot);
            QVERIFY(w.Pdf1->isVisible());
            QTRY_VERIFY(!w.Pdf1->message().isEmpty());
            QCOMPARE(w.Pdf1->pageCount(), 0);
        }
    }
};

QTEST_MAIN(TestTabs)
#include "test_tabs.moc"
