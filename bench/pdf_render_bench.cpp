// How long the PDF viewer keeps the UI thread busy with a dense chart page: at loadfile, while
// the first page is rendered, and when the next document is asked for while a page is still
// being rendered; against rendering that page on the UI thread.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/pdf_render_bench [runs]
// Prints medians over the runs (default 9) for generated one-page A4 charts of rising density.
#include "pdf_viewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Density {
    const char* name;
    int strokes;   // short polylines, like airways, terrain and procedure tracks
    int labels;    // small texts, like fix names and frequencies
    int longLines; // page-crossing lines: the expensive worst case
};

// One A4 page drawn like a busy chart: many short polylines in several colours and widths,
// many small labels, and optionally long lines across the page.
void writeChart(const QString& path, const Density& density) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    QRandomGenerator random(2024);
    const int w = writer.width(), h = writer.height();
    painter.fillRect(QRect(0, 0, w, h), QColor(250, 248, 240));
    for (int i = 0; i < density.strokes; ++i) {
        QPolygon line;
        QPoint p(random.bounded(w), random.bounded(h));
        for (int n = 0; n < 6; ++n) {
            line << p;
            p += QPoint(random.bounded(-60, 61), random.bounded(-60, 61));
        }
        painter.setPen(QPen(QColor::fromHsv(i * 37 % 360, 160, 140), 1 + i % 4));
        painter.drawPolyline(line);
    }
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(5);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < density.labels; ++i)
        painter.drawText(random.bounded(w), random.bounded(h),
                         QStringLiteral("FIX%1 %2.%3")
                             .arg(i % 1000, 3, 10, QLatin1Char('0'))
                             .arg(108 + i % 10)
                             .arg(i % 100, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < density.longLines; ++i) {
        painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
        painter.drawLine(random.bounded(w), random.bounded(h), random.bounded(w), random.bounded(h));
    }
}

double ms(qint64 nanoseconds) {
    return nanoseconds / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct FirstRender {
    double load = 0;         // loadfile on the UI thread
    double firstPaint = 0;   // the paint that asks for the page
    double longestStall = 0; // longest time the event loop did not run until the page came
    double pageReady = 0;    // from loadfile to the rendered page, wall time
    double shown = 0;        // from loadfile to the page painted on screen, wall time
};

// Loads `path` into the viewer and follows the first page until it is on screen.
FirstRender measureFirstRender(platform::PdfViewer& viewer, const QString& path) {
    FirstRender r;
    QElapsedTimer total;
    total.start();
    viewer.loadfile(path);
    r.load = ms(total.nsecsElapsed());

    auto* renderer = viewer.findChild<QPdfPageRenderer*>();
    QEventLoop loop;
    bool rendered = false;
    QObject::connect(renderer, &QPdfPageRenderer::pageRendered, &loop, [&] {
        rendered = true;
        r.pageReady = ms(total.nsecsElapsed());
        loop.quit();
    });

    QElapsedTimer step;
    step.start();
    viewer.repaint();
    r.firstPaint = ms(step.nsecsElapsed());

    // A 1 ms timer: the longest gap between its ticks is the longest the UI thread was busy.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    tick.start(1);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    if (!rendered)
        loop.exec();
    longest = std::max(longest, sinceTick.nsecsElapsed());
    r.longestStall = ms(longest);

    viewer.repaint(); // paints the rendered page
    r.shown = ms(total.nsecsElapsed());
    return r;
}

// Asks for `next` right after the first paint of `path` started the render of its page.
double measureSwitchWhileRendering(platform::PdfViewer& viewer, const QString& path, const QString& next) {
    viewer.loadfile(path);
    viewer.repaint();
    QElapsedTimer t;
    t.start();
    viewer.loadfile(next);
    const double blocked = ms(t.nsecsElapsed());
    // Let the next document settle before the following run.
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    return blocked;
}

// QPdfDocument::load alone: the floor under loadfile.
double measureDocumentLoad(const QString& path) {
    QElapsedTimer t;
    t.start();
    QPdfDocument document;
    document.load(path);
    return ms(t.nsecsElapsed());
}

// The same page rendered on the UI thread at the size the viewer shows it.
double measureDirectRender(const QString& path, QSize size) {
    QElapsedTimer t;
    t.start();
    QPdfDocument document;
    document.load(path);
    const QImage image = document.render(0, size);
    return image.isNull() ? -1 : ms(t.nsecsElapsed());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;

    const Density densities[] = {
        {"chart: 2k strokes, 1k labels", 2000, 1000, 0},
        {"dense: 10k strokes, 5k labels", 10000, 5000, 0},
        {"very dense: 40k strokes, 20k labels", 40000, 20000, 0},
        {"worst: 20k page-wide lines", 0, 0, 20000},
    };
    const QString small = dir.filePath(QStringLiteral("small.pdf"));
    writeChart(small, {"small", 10, 10, 0});

    // The chart window's PDF viewer rectangle: 7005 x 8115 twips.
    QWidget window;
    window.resize(467, 541);
    platform::PdfViewer viewer(&window);
    viewer.setGeometry(0, 0, 467, 541);
    window.show();

    std::printf("Qt %s, %d runs each, medians in ms; viewer %dx%d\n", qVersion(), runs, viewer.width(),
                viewer.height());
    std::printf("%-38s %6s %8s %8s %8s %8s %8s %8s %8s %9s\n", "page", "KiB", "docload", "load", "paint1",
                "stall", "ready", "shown", "switch", "UI-render");
    int index = 0;
    for (const Density& density : densities) {
        const QString path = dir.filePath(QStringLiteral("chart%1.pdf").arg(index++));
        writeChart(path, density);
        std::vector<double> docLoad, load, paint, stall, ready, shown, switching, direct;
        QSize pageSize;
        for (int i = 0; i < runs; ++i) {
            const FirstRender r = measureFirstRender(viewer, path);
            load.push_back(r.load);
            paint.push_back(r.firstPaint);
            stall.push_back(r.longestStall);
            ready.push_back(r.pageReady);
            shown.push_back(r.shown);
            const auto* view = viewer.findChild<QPdfView*>();
            pageSize = QSize(view->viewport()->width() - 12, 0);
        }
        for (int i = 0; i < runs; ++i)
            switching.push_back(measureSwitchWhileRendering(viewer, path, small));
        {
            QPdfDocument document;
            document.load(path);
            const QSizeF points = document.pagePointSize(0);
            pageSize.setHeight(qRound(pageSize.width() * points.height() / points.width()));
        }
        for (int i = 0; i < runs; ++i)
            docLoad.push_back(measureDocumentLoad(path));
        for (int i = 0; i < runs; ++i)
            direct.push_back(measureDirectRender(path, pageSize));
        std::printf("%-38s %6lld %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %9.1f\n", density.name,
                    QFileInfo(path).size() / 1024, median(docLoad), median(load), median(paint),
                    median(stall), median(ready), median(shown), median(switching), median(direct));
    }
    std::printf("\n"
                "docload:   QPdfDocument::load alone\n"
                "load:      loadfile on the UI thread\n"
                "paint1:    the first paint, which asks for the page\n"
                "stall:     the longest the UI thread was busy while the page was rendered off it\n"
                "ready:     wall time from loadfile to the rendered page\n"
                "shown:     wall time from loadfile to the page painted\n"
                "switch:    loadfile of a small PDF while the dense page is still being rendered\n"
                "UI-render: load + render of that page at the viewer's size on the UI thread\n");
    return 0;
}
