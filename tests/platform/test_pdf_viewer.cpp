// The PDF viewer against real files: documents written with QPdfWriter, broken files made
// from them, and a password-protected one made with qpdf.
#include "pdf_viewer.h"
#include "test_app.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

using platform::PdfViewer;

namespace {

// The colours differ by at least 130 in some channel, far more than the tolerance in pixelsOf(),
// so no pixel can count for two of them.
const QColor kRed(220, 30, 30);
const QColor kGreen(30, 160, 30);
const QColor kBlue(30, 30, 220);

// Time for a page to be rendered on the viewer's worker thread and painted.
constexpr int kRenderTimeout = 20000;

// A PDF with one A4 page per colour, each page filled with its colour; `lines` thin lines over
// each page make it slow to render.
QByteArray colouredPdf(const QList<QColor>& pages, int lines = 0) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and then the writer, which completes the PDF in
        // the buffer. Reading the buffer inside the block would give an unfinished file.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(150);
        QPainter painter(&writer);
        // A fixed seed draws the same lines in every run, so the rendering load does not vary.
        QRandomGenerator random(7);
        for (int i = 0; i < pages.size(); ++i) {
            // The writer starts out with a first page, so only later pages need newPage(). Calling
            // it for the first as well would put a blank page in front.
            if (i > 0)
                writer.newPage();
            const QRect page(0, 0, writer.width(), writer.height());
            painter.fillRect(page, pages[i]);
            // The lines are nearly transparent so that the page keeps its colour: one line over
            // red takes 220 down to about 194, still within the tolerance of 40.
            painter.setPen(QPen(QColor(0, 0, 0, 30), 1));
            for (int n = 0; n < lines; ++n)
                painter.drawLine(random.bounded(page.width()), random.bounded(page.height()),
                                 random.bounded(page.width()), random.bounded(page.height()));
        }
    }
    return buffer.data();
}

// A well-formed PDF whose page tree is empty.
QByteArray pdfWithoutPages() {
    QByteArray pdf = "%PDF-1.4\n";
    const QByteArray objects[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                  "<< /Type /Pages /Kids [] /Count 0 >>"};
    QList<qsizetype> offsets;
    for (int i = 0; i < 2; ++i) {
        // The size before an object is appended is that object's byte offset. The header takes 9
        // bytes, so the first object is at 9 and the second at 58.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Taken before the table is appended, because startxref must give the offset of the word xref
    // itself.
    const qsizetype xref = pdf.size();
    // Table entries have a fixed length of 20 bytes, hence the ten padded digits and the space
    // before each line end. Entry 0 is the free entry that a table begins with, which makes the
    // count 3 for two objects.
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray jpeg() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(kGreen);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return buffer.data();
}

// How many pixels of the viewer, as the user sees it now, are close to `colour`.
int pixelsOf(QWidget& widget, const QColor& colour) {
    // grab() renders the widget with its children, so a label lying over the page hides the pixels
    // under it. The conversion to RGB32 is what allows the scan lines to be read as QRgb.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qRed(line[x]) - colour.red()) < 40 &&
                std::abs(qGreen(line[x]) - colour.green()) < 40 &&
                std::abs(qBlue(line[x]) - colour.blue()) < 40)
                ++count;
    }
    return count;
}

// "Shows" means a good part of the viewer, not a stray pixel.
bool shows(QWidget& widget, const QColor& colour) {
    // At one image pixel per widget pixel the viewer has 467 x 541 = 252647 pixels, so the limit
    // is about 8 percent of it. Tests that a colour is absent compare pixelsOf() with 0 instead,
    // which a single pixel would fail.
    return pixelsOf(widget, colour) > 20000;
}

// The labels are found by object name, so renaming them in the viewer makes this return null,
// which the tests dereference.
QLabel* messageLabel(PdfViewer& viewer) {
    return viewer.findChild<QLabel*>(QStringLiteral("pdfMessage"));
}
QLabel* pageLabel(PdfViewer& viewer) {
    return viewer.findChild<QLabel*>(QStringLiteral("pdfPageNumber"));
}
// Null when the viewer holds no document view, as after a refused file. Fetch it again after a
// load instead of keeping the pointer, since a refused file removes the view.
QPdfView* view(PdfViewer& viewer) {
    return viewer.findChild<QPdfView*>();
}

// The reasons are compared word for word. message() is expected to be the reason, a line break and
// the full path.
const QString kNotFound = QStringLiteral("This chart could not be opened: the file was not found.");
const QString kUnreadable = QStringLiteral("This chart could not be opened: the file could not be read.");
const QString kNotPdf =
    QStringLiteral("This chart could not be opened: the file is not a PDF document or it is damaged.");
const QString kPassword =
    QStringLiteral("This chart could not be opened: the file is protected by a password.");
const QString kNoPages = QStringLiteral("This chart could not be opened: it has no pages.");

} // namespace

// The loading tests write their files into a TestApp scratch place, show a viewer and call
// loadfile(). Page count and message are checked directly after the call, so loading must be
// finished when it returns. Page colours arrive later from the worker thread and are therefore
// waited for with QTRY_VERIFY_WITH_TIMEOUT.
class TestPdfViewer : public QObject {
    Q_OBJECT

    // The viewer at the size the chart window gives it, in a shown window.
    struct Shown {
        // Declared before the pointer so that it is constructed first and can be the viewer's
        // parent. As the parent it also deletes the viewer, so nothing else may do so.
        QWidget window;
        PdfViewer* viewer;
        Shown() : viewer(new PdfViewer(&window)) {
            viewer->setObjectName(QStringLiteral("Pdf1"));
            window.resize(467, 541);
            viewer->setGeometry(0, 0, 467, 541);
            window.show();
        }
    };

  private slots:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row.
    void showsGoodDocuments_data() {
        QTest::addColumn<QList<QColor>>("pages");
        QTest::newRow("one page") << QList<QColor>{kRed};
        QTest::newRow("three pages") << QList<QColor>{kRed, kGreen, kBlue};
    }
    void showsGoodDocuments() {
        QFETCH(QList<QColor>, pages);
        TestApp app;
        const QString path = app.scratch(QStringLiteral("chart.pdf"));
        app.writeFile(path, colouredPdf(pages));
        Shown s;

        s.viewer->loadfile(path);

        QCOMPARE(s.viewer->pageCount(), pages.size());
        QCOMPARE(s.viewer->message(), QString());
        QVERIFY(!messageLabel(*s.viewer)->isVisible());
        // The number shown on the label counts from 1, and so does currentPage(), which leaves 0
        // to mean that no document is loaded.
        QCOMPARE(pageLabel(*s.viewer)->text(), QStringLiteral("Page 1 of %1").arg(pages.size()));
        QVERIFY(pageLabel(*s.viewer)->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(shows(*s.viewer, kRed), kRenderTimeout);
    }

    void refusesFilesItCannotShow_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // No branch in the test handles this kind, so nothing is written and the path stays free.
        QTest::newRow("missing") << "missing" << kNotFound;
        QTest::newRow("directory") << "directory" << kNotFound;
        QTest::newRow("unreadable") << "unreadable" << kUnreadable;
        QTest::newRow("zero bytes") << "zero-bytes" << kNotPdf;
        QTest::newRow("truncated") << "truncated" << kNotPdf;
        QTest::newRow("garbage after header") << "garbage-after-header" << kNotPdf;
        QTest::newRow("jpeg named pdf") << "jpeg-named" << kNotPdf;
        QTest::newRow("password protected") << "password-protected" << kPassword;
        QTest::newRow("no pages") << "no-pages" << kNoPages;
    }
    void refusesFilesItCannotShow() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TestApp app;
        const QString path = app.scratch(kind + QStringLiteral(".pdf"));
        const QByteArray good = colouredPdf({kRed});
        if (kind == QLatin1String("directory")) {
            // The directory takes the very name that is loaded, so the path exists but is not a
            // file. The viewer is expected to report it as not found.
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("unreadable")) {
            app.writeFile(path, good);
            // Leaves the owner write permission only. Root can read the file all the same, so the
            // probe skips the row where the permission has no effect.
            QFile::setPermissions(path, QFileDevice::WriteOwner);
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this user reads files whatever their permissions (root)");
        } else if (kind == QLatin1String("zero-bytes")) {
            app.writeFile(path, {});
        } else if (kind == QLatin1String("truncated")) {
            // A PDF keeps its cross-reference table and trailer at the end, so half a file still
            // has its header but has lost both.
            app.writeFile(path, good.left(good.size() / 2));
        } else if (kind == QLatin1String("garbage-after-header")) {
            app.writeFile(path, "%PDF-1.4\n" + QByteArray(4000, '\x9c'));
        } else if (kind == QLatin1String("jpeg-named")) {
            app.writeFile(path, jpeg());
        } else if (kind == QLatin1String("password-protected")) {
            // A missing qpdf fails the row instead of skipping it, so the password case cannot
            // silently go untested.
            const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
            QVERIFY2(!qpdf.isEmpty(), "qpdf (scripts/debian-packages.txt) makes the password-protected PDF");
            const QString plain = app.scratch(QStringLiteral("plain.pdf"));
            app.writeFile(plain, good);
            // The user password must not be empty, because a PDF with an empty one opens without
            // asking. execute() waits for qpdf to end, so the file is complete before it is
            // loaded.
            QCOMPARE(QProcess::execute(qpdf, {QStringLiteral("--encrypt"), QStringLiteral("user"),
                                              QStringLiteral("owner"), QStringLiteral("256"),
                                              QStringLiteral("--"), plain, path}),
                     0);
        } else if (kind == QLatin1String("no-pages")) {
            app.writeFile(path, pdfWithoutPages());
        }
        Shown s;

        s.viewer->loadfile(path);

        QCOMPARE(s.viewer->message(), reason + QLatin1Char('\n') + path);
        QCOMPARE(s.viewer->pageCount(), 0);
        QCOMPARE(s.viewer->currentPage(), 0);
        QVERIFY(messageLabel(*s.viewer)->isVisible());
        // Only the beginning is compared, because the label may show a shortened path while
        // message() has all of it.
        QVERIFY(messageLabel(*s.viewer)->text().startsWith(reason));
        QVERIFY(!pageLabel(*s.viewer)->isVisible());
        QVERIFY(!view(*s.viewer));
    }

    // A long path is shortened on screen but kept whole in message().
    void shortensLongPathsOnScreen() {
        TestApp app;
        // Six folder names of 35 characters and the file name add 221 characters to the scratch
        // path, far too wide for one line of a 467 pixel viewer. No file is written there, so the
        // load ends with the not-found reason.
        const QString path = app.scratch(QStringLiteral("a-very-long-folder-name-for-charts/").repeated(6) +
                                         QStringLiteral("missing.pdf"));
        Shown s;

        s.viewer->loadfile(path);

        QCOMPARE(s.viewer->message(), kNotFound + QLatin1Char('\n') + path);
        const QLabel* label = messageLabel(*s.viewer);
        QVERIFY(label->text().startsWith(kNotFound + QLatin1Char('\n')));
        // The file name must survive the shortening, as it is the part that tells the user which
        // chart is meant.
        QVERIFY(label->text().endsWith(QStringLiteral("missing.pdf")));
        QVERIFY(label->sizeHint().width() <= s.viewer->width());
    }

    void goodFileAfterBadClearsMessage() {
        TestApp app;
        const QString good = app.scratch(QStringLiteral("good.pdf"));
        app.writeFile(good, colouredPdf({kRed}));
        Shown s;
        // The failed load comes first so that there is a message for the good file to clear.
        s.viewer->loadfile(app.scratch(QStringLiteral("missing.pdf")));
        QVERIFY(!s.viewer->message().isEmpty());

        s.viewer->loadfile(good);

        QCOMPARE(s.viewer->message(), QString());
        QCOMPARE(s.viewer->pageCount(), 1);
        QVERIFY(!messageLabel(*s.viewer)->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(shows(*s.viewer, kRed), kRenderTimeout);
    }

    void badFileAfterGoodRemovesDocument() {
        TestApp app;
        const QString good = app.scratch(QStringLiteral("good.pdf"));
        const QString bad = app.scratch(QStringLiteral("bad.pdf"));
        app.writeFile(good, colouredPdf({kRed, kGreen, kBlue}));
        // Has a correct header but no objects, so the refusal has to come from reading the
        // content, not from the first bytes.
        app.writeFile(bad, "%PDF-1.4\nnot really");
        Shown s;
        s.viewer->loadfile(good);
        // Red must really be on screen before the bad file is loaded. Otherwise the count of 0 at
        // the end would also pass if the page had never been painted.
        QTRY_VERIFY_WITH_TIMEOUT(shows(*s.viewer, kRed), kRenderTimeout);

        s.viewer->loadfile(bad);

        QCOMPARE(s.viewer->message(), kNotPdf + QLatin1Char('\n') + bad);
        QCOMPARE(s.viewer->pageCount(), 0);
        QVERIFY(!view(*s.viewer));
        QCOMPARE(pixelsOf(*s.viewer, kRed), 0);
    }

    // The page of the previous document that was still being rendered when the next one was
    // asked for must never be painted in the next one's place.
    void nextDocumentNeverShowsPreviousPages() {
        TestApp app;
        const QString slow = app.scratch(QStringLiteral("slow.pdf"));
        const QString next = app.scratch(QStringLiteral("next.pdf"));
        // The 3000 lines keep the red page rendering long enough for the next load to overtake it.
        app.writeFile(slow, colouredPdf({kRed}, 3000));
        app.writeFile(next, colouredPdf({kBlue}));
        Shown s;
        s.viewer->loadfile(slow);
        s.viewer->grab(); // paints once: the render of the red page starts

        s.viewer->loadfile(next);

        // Waiting for blue first shows that the new document did arrive, so the absence of red
        // below is not just an empty viewer.
        QTRY_VERIFY_WITH_TIMEOUT(shows(*s.viewer, kBlue), kRenderTimeout);
        QTest::qWait(200); // time for a late page of the previous document to arrive
        QCOMPARE(pixelsOf(*s.viewer, kRed), 0);
    }

    void sameFileAgainIsReadAgain() {
        TestApp app;
        const QString path = app.scratch(QStringLiteral("chart.pdf"));
        app.writeFile(path, colouredPdf({kRed}));
        Shown s;
        s.viewer->loadfile(path);
        QTRY_VERIFY_WITH_TIMEOUT(shows(*s.viewer, kRed), kRenderTimeout);
        // Both the colour and the number of pages change under the same path, so a viewer that
        // kept the old document would fail on either.
        app.writeFile(path, colouredPdf({kBlue, kBlue}));

        s.viewer->loadfile(path);

        QCOMPARE(s.viewer->pageCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(shows(*s.viewer, kBlue), kRenderTimeout);
        QCOMPARE(pixelsOf(*s.viewer, kRed), 0);
    }

    void keysAndWheelMoveThroughPages() {
        TestApp app;
        const QString path = app.scratch(QStringLiteral("chart.pdf"));
        app.writeFile(path, colouredPdf({kRed, kGreen, kBlue}));
        Shown s;
        // Without an active window no widget has the keyboard focus, and focusWidget() would
        // return null to the key presses below.
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.viewer->loadfile(path);
        QPdfView* pdf = view(*s.viewer);

        // A click on the document gives the viewer the keys.
        QTest::mouseClick(pdf->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(QApplication::focusWidget(), pdf);
        // Sends keys to whichever widget has the focus, not to the view directly, so each press
        // also checks that the focus is where it should be.
        auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

        press(Qt::Key_PageDown);
        QCOMPARE(s.viewer->currentPage(), 2);
        QCOMPARE(pageLabel(*s.viewer)->text(), QStringLiteral("Page 2 of 3"));
        QTRY_VERIFY_WITH_TIMEOUT(shows(*s.viewer, kGreen), kRenderTimeout);
        press(Qt::Key_PageUp);
        QCOMPARE(s.viewer->currentPage(), 1);
        press(Qt::Key_End);
        QCOMPARE(pageLabel(*s.viewer)->text(), QStringLiteral("Page 3 of 3"));
        QTRY_VERIFY_WITH_TIMEOUT(shows(*s.viewer, kBlue), kRenderTimeout);
        press(Qt::Key_Home);
        QCOMPARE(pageLabel(*s.viewer)->text(), QStringLiteral("Page 1 of 3"));

        const int before = pdf->verticalScrollBar()->value();
        // Stops at the notch that reaches page 2, so the page label can be compared exactly. The
        // limit of 12 ends the loop if the wheel does nothing.
        for (int notch = 0; notch < 12 && s.viewer->currentPage() == 1; ++notch) {
            // An angle of -120 is one notch towards the user, which scrolls down. The event goes
            // to the viewport, where a scroll area receives its wheel events.
            QWheelEvent wheel(QPointF(100, 100), pdf->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pdf->viewport(), &wheel);
        }
        QVERIFY(pdf->verticalScrollBar()->value() > before);
        QCOMPARE(pageLabel(*s.viewer)->text(), QStringLiteral("Page 2 of 3"));

        // The keys keep working after the next loads, through one that showed a message.
        s.viewer->loadfile(app.scratch(QStringLiteral("missing.pdf")));
        // The failed load removed the old view, so pdf must not be used from here on. The focus
        // has to move to the new view without another click.
        s.viewer->loadfile(path);
        QCOMPARE(QApplication::focusWidget(), view(*s.viewer));
        press(Qt::Key_PageDown);
        QCOMPARE(s.viewer->currentPage(), 2);
    }

    void zoomsWithKeysAndCtrlWheel() {
        TestApp app;
        const QString path = app.scratch(QStringLiteral("chart.pdf"));
        app.writeFile(path, colouredPdf({kRed, kGreen}));
        Shown s;
        // A window shortcut on one of the zoom keys must not take it from the viewer.
        QAction fitShortcut(&s.window);
        fitShortcut.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
        s.window.addAction(&fitShortcut);
        // Counts how often the window's shortcut fires. Ctrl+0 below must reach the viewer and
        // leave this at 0.
        QSignalSpy stolen(&fitShortcut, &QAction::triggered);
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.viewer->loadfile(path);
        QPdfView* pdf = view(*s.viewer);
        pdf->setFocus();
        QScrollBar* horizontal = pdf->horizontalScrollBar();
        QScrollBar* vertical = pdf->verticalScrollBar();
        // The tests read the zoom from the scroll ranges: a larger page has a larger maximum. This
        // value is the reference for the fitted page.
        const int fittedHeight = vertical->maximum();
        QCOMPARE(horizontal->maximum(), 0); // fitted to the width

        QTest::keyClick(pdf, Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(horizontal->maximum() > 0);
        QVERIFY(vertical->maximum() > fittedHeight);

        QTest::keyClick(pdf, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(horizontal->maximum(), 0);
        // An exact match, because Ctrl+0 must restore the fitted zoom itself and not the nearest
        // step to it.
        QCOMPARE(vertical->maximum(), fittedHeight);
        QCOMPARE(stolen.count(), 0);

        // Out and in again need not end at the fitted zoom, which may lie between two steps. From
        // a fitted 0.57, out gives 0.5 and in gives 0.67, hence the comparison with >= below.
        QTest::keyClick(pdf, Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(vertical->maximum() < fittedHeight);
        QTest::keyClick(pdf, Qt::Key_Equal, Qt::ControlModifier); // the plus key without Shift
        QVERIFY(vertical->maximum() >= fittedHeight);

        // Back to the fitted page, so that the horizontal range is 0 again and any zoom by the
        // wheel shows in it.
        QTest::keyClick(pdf, Qt::Key_0, Qt::ControlModifier);
        const int scrolled = vertical->value();
        QWheelEvent wheel(QPointF(100, 100), pdf->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pdf->viewport(), &wheel);
        QVERIFY(horizontal->maximum() > 0); // zoomed in, not scrolled
        QVERIFY(vertical->maximum() > fittedHeight);
        QVERIFY(vertical->value() >= scrolled);
        QTRY_VERIFY_WITH_TIMEOUT(shows(*s.viewer, kRed), kRenderTimeout);
    }

    // Every document opens fitted to the width, whatever zoom the one before had.
    void nextDocumentOpensFittedToWidth() {
        TestApp app;
        const QString path = app.scratch(QStringLiteral("chart.pdf"));
        app.writeFile(path, colouredPdf({kRed}));
        Shown s;
        s.viewer->loadfile(path);
        // The key goes straight to the view, so this test does not need an active window.
        QTest::keyClick(view(*s.viewer), Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(view(*s.viewer)->horizontalScrollBar()->maximum() > 0);

        s.viewer->loadfile(path);

        // The mode is checked as well as the range: a fixed zoom that happened to fit would also
        // leave the horizontal maximum at 0.
        QCOMPARE(view(*s.viewer)->zoomMode(), QPdfView::ZoomMode::FitToWidth);
        QCOMPARE(view(*s.viewer)->horizontalScrollBar()->maximum(), 0);
    }

    void zoomSteps_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("next");
        // A fitted zoom is seldom a step itself. From there a move goes to the nearest step in its
        // direction, so 0.57 becomes 0.67 or 0.5.
        QTest::newRow("fitted, between steps, in") << 0.57 << 1 << 0.67;
        QTest::newRow("fitted, between steps, out") << 0.57 << -1 << 0.5;
        QTest::newRow("on a step, in") << 1.0 << 1 << 1.1;
        QTest::newRow("on a step, out") << 1.0 << -1 << 0.9;
        QTest::newRow("next to a step counts as on it") << 0.33001 << 1 << 0.5;
        // At either end a further move outwards returns the same value, so the zoom stays at 3.0
        // or 0.25.
        QTest::newRow("largest, in") << 3.0 << 1 << 3.0;
        QTest::newRow("smallest, out") << 0.25 << -1 << 0.25;
        QTest::newRow("below the steps, in") << 0.1 << 1 << 0.25;
        // Zooming out must never enlarge: 0.1 stays as it is instead of jumping up to 0.25. Moving
        // towards the steps does enter them, as the rows around this one show.
        QTest::newRow("below the steps, out") << 0.1 << -1 << 0.1;
        QTest::newRow("above the steps, out") << 5.0 << -1 << 3.0;
    }
    void zoomSteps() {
        QFETCH(double, current);
        QFETCH(int, direction);
        QFETCH(double, next);
        // QCOMPARE allows doubles a tiny relative difference, so rounding in the last digits does
        // not fail a row.
        QCOMPARE(platform::nextZoomStep(current, direction), next);
    }

    // Loading one document after another while pages are still being rendered.
    void survivesQuickChanges() {
        TestApp app;
        const QString slow = app.scratch(QStringLiteral("slow.pdf"));
        const QString missing = app.scratch(QStringLiteral("missing.pdf"));
        app.writeFile(slow, colouredPdf({kRed, kGreen}, 500));
        Shown s;
        for (int i = 0; i < 20; ++i) {
            // Every third load is the missing file (i = 2, 5, up to 17), so views are removed as
            // well as replaced while rendering goes on.
            s.viewer->loadfile(i % 3 == 2 ? missing : slow);
            // Painting starts the render and processEvents() delivers what is queued, so results
            // of earlier loads can arrive between two changes.
            s.viewer->grab();
            QCoreApplication::processEvents();
        }
        // Surviving is not enough: after all the changes a last document must still load and be
        // painted.
        s.viewer->loadfile(slow);
        QTRY_VERIFY_WITH_TIMEOUT(shows(*s.viewer, kRed), kRenderTimeout);
    }
};

// Provides main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestPdfViewer)
#include "test_pdf_viewer.moc"
