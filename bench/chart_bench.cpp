// The chart window's tab selection, zoom steps and memory, measured on a real X server against
// the floors they are compared with. bench/bench_charts.py runs each mode in its own process
// and summarises the JSON lines they print.
//
//   chart_bench fixtures DIR                   makes the charts the other modes show
//   chart_bench select APP_FOLDER DIR ROUNDS   tab selection until the chart is on screen, against
//                                              decoding the picture / loading and rendering the PDF page
//   chart_bench zoom APP_FOLDER DIR ROUNDS     the repaint of a zoom step (a click on the picture)
//   chart_bench memory APP_FOLDER DIR          memory while the 10000 x 8000 chart is shown
//   chart_bench leak APP_FOLDER DIR COUNT      memory over COUNT selections alternating picture and PDF
//
// "On screen" is the end of the paint that shows the chart, its back buffer flushed to the X
// server and a round trip to the server after it (Xvfb has then drawn it into its frame buffer).
// Compared variants are interleaved round by round, their order rotating, so that they see the
// same load on a shared machine.
#include "bench_support.h"
#include "chart_fixtures.h"
#include "chart_window.h"
#include "module1.h"
#include "pdf_viewer.h"
#include "scroll_pic.h"
#include "services.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QTemporaryDir>
#include <QWindow>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using bench::msSince;
using bench::settle;
using bench::xRoundTrip;

namespace {

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "chart_bench: %s\n", qPrintable(what));
    std::exit(1);
}

struct Chart {
    QString key;  // the name the summary shows
    QString file; // in the fixtures folder
    QSize size;   // pictures only
    QString format;
    int pages = 0; // PDFs only
};

const Chart kPictures[] = {
    {QStringLiteral("JPEG 2500x3300"),
     QStringLiteral("chart-2500x3300.jpg"),
     {2500, 3300},
     QStringLiteral("jpg")},
    {QStringLiteral("BMP 2500x3300"),
     QStringLiteral("chart-2500x3300.bmp"),
     {2500, 3300},
     QStringLiteral("bmp")},
    {QStringLiteral("GIF 2500x3300"),
     QStringLiteral("chart-2500x3300.gif"),
     {2500, 3300},
     QStringLiteral("gif")},
    {QStringLiteral("JPEG 10000x8000"),
     QStringLiteral("chart-10000x8000.jpg"),
     {10000, 8000},
     QStringLiteral("jpg")},
};
const Chart kPdfs[] = {
    {QStringLiteral("PDF 1 page"), QStringLiteral("chart-1page.pdf"), {}, {}, 1},
    {QStringLiteral("PDF 40 pages"), QStringLiteral("chart-40pages.pdf"), {}, {}, 40},
};
const Chart& bigPicture() {
    return kPictures[3];
}
const Chart& smallJpeg() {
    return kPictures[0];
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;
    std::function<void()> onPaint;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
            if (onPaint)
                onPaint();
        }
        return false;
    }
};

// Hands out one picture decoded beforehand for its path, and reads every other file: the
// selection without the decoding, to show what the rest of it costs.
class PreloadedPictures final : public platform::PictureLoader {
  public:
    PreloadedPictures(const QString& path, platform::PictureLoader& others)
        : m_path(path), m_picture(others.LoadPicture(path)), m_others(others) {}
    QImage LoadPicture(const QString& path) override {
        return path == m_path ? m_picture : m_others.LoadPicture(path);
    }

  private:
    QString m_path;
    QImage m_picture;
    platform::PictureLoader& m_others;
};

// The real chart window on a temporary per-user store, with the application folder of the build.
class Harness {
  public:
    explicit Harness(const QString& appFolder)
        : m_services(platform::Services::real(appFolder, QStringLiteral("farovane2"), m_store.path())),
          m_window(*m_services, m_state), m_scrollPaints(m_window.scrollpic) {}

    ChartWindow& window() { return m_window; }
    platform::Services& services() { return *m_services; }

    void start() {
        m_window.Load();
        if (!bench::waitUntil(
                [this] { return m_window.windowHandle() && m_window.windowHandle()->isExposed(); }, 5000))
            fail(QStringLiteral("the chart window was not shown"));
        settle(300);
    }

    // Slot 4 is empty, so selecting it shows the default chart: the tab the window rests on
    // between two measured selections.
    void rest() {
        m_window.SelectTab(4);
        settle(30);
    }

    // Selects slot 1 holding the picture `path` and returns the time until it is on screen.
    double selectPicture(const QString& path, QSize expected) {
        m_state.sChartFile1 = path;
        const int before = m_scrollPaints.count;
        QElapsedTimer timer;
        timer.start();
        m_window.SelectTab(1);
        QCoreApplication::processEvents(); // what the selection left for the event loop: the tab pictures
        xRoundTrip();
        const double ms = msSince(timer);
        if (m_scrollPaints.count == before || m_window.scrollpic->picture().size() != expected)
            fail(QStringLiteral("%1 was not shown").arg(path));
        return ms;
    }

    // The viewer's paint alone, with the picture already in it.
    double repaintPicture() {
        QElapsedTimer timer;
        timer.start();
        m_window.scrollpic->redraw();
        xRoundTrip();
        return msSince(timer);
    }

    // Selects slot 1 holding the PDF `path` and returns the time until its first page is
    // painted on screen; `pageSize` gets the size the page was rendered at.
    double selectPdf(const QString& path, int pages, QSize* pageSize = nullptr) {
        m_state.sChartFile1 = path;
        QElapsedTimer timer;
        timer.start();
        m_window.SelectTab(1);
        auto* view = m_window.Pdf1->findChild<QPdfView*>(QStringLiteral("pdfView"));
        auto* renderer = view ? view->findChild<QPdfPageRenderer*>() : nullptr;
        if (!renderer || m_window.Pdf1->pageCount() != pages)
            fail(QStringLiteral("%1 was not opened").arg(path));
        bool rendered = false, shown = false;
        QSize size;
        QObject context;
        QObject::connect(renderer, &QPdfPageRenderer::pageRendered, &context, [&](int page, QSize imageSize) {
            if (page == 0) {
                rendered = true;
                size = imageSize;
            }
        });
        PaintCounter paints(view->viewport());
        paints.onPaint = [&] { shown = shown || rendered; };
        // The flag is set as the paint begins; the wait returns once the event that painted,
        // and flushed, has been handled.
        if (!bench::waitUntil([&] { return shown; }, 60000))
            fail(QStringLiteral("the first page of %1 was not shown").arg(path));
        xRoundTrip();
        const double ms = msSince(timer);
        if (pageSize)
            *pageSize = size;
        return ms;
    }

  private:
    QTemporaryDir m_store;
    std::unique_ptr<platform::Services> m_services;
    Module1 m_state;
    ChartWindow m_window;
    PaintCounter m_scrollPaints;
};

double decodeFloor(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QImageReader reader(path);
    QImage picture;
    if (!reader.read(&picture))
        fail(QStringLiteral("QImageReader could not read %1").arg(path));
    return msSince(timer);
}

double pdfFloor(const QString& path, QSize pageSize) {
    QElapsedTimer timer;
    timer.start();
    QPdfDocument document;
    document.load(path);
    const QImage page = document.render(0, pageSize);
    const double ms = msSince(timer);
    if (page.isNull())
        fail(QStringLiteral("QPdfDocument could not render %1").arg(path));
    return ms;
}

// Runs every variant once a round, in an order that rotates from round to round; the first
// round warms the caches and is not kept.
using Variant = std::pair<QString, std::function<double()>>;
std::map<QString, std::vector<double>> interleave(const std::vector<Variant>& variants, int rounds) {
    std::map<QString, std::vector<double>> samples;
    for (int round = 0; round <= rounds; ++round) {
        for (size_t i = 0; i < variants.size(); ++i) {
            const Variant& v = variants[(i + round) % variants.size()];
            const double ms = v.second();
            if (round > 0)
                samples[v.first].push_back(ms);
        }
    }
    return samples;
}

int runFixtures(const QString& dir) {
    QDir().mkpath(dir);
    for (const Chart& c : kPictures)
        if (!bench::writeChartPicture(QDir(dir).filePath(c.file), c.size, c.format))
            fail(QStringLiteral("could not write %1").arg(c.file));
    for (const Chart& c : kPdfs)
        if (!bench::writeChartPdf(QDir(dir).filePath(c.file), c.pages))
            fail(QStringLiteral("could not write %1").arg(c.file));
    return 0;
}

int runSelect(const QString& appFolder, const QString& dir, int rounds) {
    Harness h(appFolder);
    h.start();
    ChartWindow& w = h.window();
    for (const Chart& c : kPictures) {
        const QString path = QDir(dir).filePath(c.file);
        bool checked = false;
        auto selectAt = [&](bool bestFit) {
            if (bestFit)
                w.mnubest_Click();
            h.rest();
            const double ms = h.selectPicture(path, c.size);
            if (!std::exchange(checked, true) && !bench::screenShows(w.scrollpic))
                fail(QStringLiteral("the screen does not show %1 when the selection is timed as done")
                         .arg(path));
            w.mnuzoomreset_Click();
            return ms;
        };
        std::unique_ptr<platform::PictureLoader> preloaded =
            std::make_unique<PreloadedPictures>(path, *h.services().pictures);
        const std::vector<Variant> variants = {
            {QStringLiteral("selection"), [&] { return selectAt(false); }},
            {QStringLiteral("floor"), [&] { return decodeFloor(path); }},
            {QStringLiteral("selection, best fit"), [&] { return selectAt(true); }},
            {QStringLiteral("loader"),
             [&] {
                 QElapsedTimer t;
                 t.start();
                 const QImage picture = h.services().pictures->LoadPicture(path);
                 return msSince(t);
             }},
            {QStringLiteral("selection without decoding"),
             [&] {
                 std::swap(h.services().pictures, preloaded);
                 h.rest();
                 const double ms = h.selectPicture(path, c.size);
                 std::swap(h.services().pictures, preloaded);
                 return ms;
             }},
            {QStringLiteral("repaint"),
             [&] {
                 h.rest();
                 h.selectPicture(path, c.size);
                 return h.repaintPicture();
             }},
        };
        // The small charts are cheap and noisy: twice the rounds; the large one takes about a
        // second a decode.
        const int n = c.size.width() > 5000 ? rounds : 2 * rounds;
        for (const auto& [variant, samples] : interleave(variants, n))
            bench::emitSeries(QStringLiteral("select"), c.key, variant, samples,
                              {{QStringLiteral("bytes"), double(QFileInfo(path).size())}});
    }
    for (const Chart& c : kPdfs) {
        const QString path = QDir(dir).filePath(c.file);
        QSize pageSize;
        h.rest();
        h.selectPdf(path, c.pages, &pageSize); // the size the viewer renders the page at
        if (!bench::screenShows(w.Pdf1))
            fail(QStringLiteral("the screen does not show %1 when the selection is timed as done").arg(path));
        const std::vector<Variant> variants = {
            {QStringLiteral("selection"),
             [&] {
                 h.rest();
                 return h.selectPdf(path, c.pages);
             }},
            {QStringLiteral("floor"), [&] { return pdfFloor(path, pageSize); }},
        };
        // Cheap and the noisiest: twice the rounds.
        for (const auto& [variant, samples] : interleave(variants, 2 * rounds))
            bench::emitSeries(QStringLiteral("select"), c.key, variant, samples,
                              {{QStringLiteral("bytes"), double(QFileInfo(path).size())},
                               {QStringLiteral("page"),
                                QStringLiteral("%1x%2").arg(pageSize.width()).arg(pageSize.height())}});
    }
    return 0;
}

// A left click in the middle of the picture viewer, as the mouse would give it.
void clickViewer(platform::ScrollPic* viewer) {
    const QPointF at(viewer->width() / 2.0, viewer->height() / 2.0);
    const QPointF global = viewer->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewer, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewer, &release);
}

int runZoom(const QString& appFolder, const QString& dir, int rounds) {
    Harness h(appFolder);
    h.start();
    ChartWindow& w = h.window();
    struct Step {
        QString name;
        bool in;
        int from;
    };
    const Step steps[] = {
        {QStringLiteral("zoom in 100 -> 120 %"), true, 100},
        {QStringLiteral("zoom in 500 -> 520 %"), true, 500},
        {QStringLiteral("zoom out 60 -> 40 %"), false, 60},
    };
    std::map<QString, std::map<QString, std::vector<double>>> samples; // picture -> step -> ms
    for (int round = 0; round <= rounds; ++round) {
        for (const Chart* c : {&smallJpeg(), &bigPicture()}) {
            h.rest();
            h.selectPicture(QDir(dir).filePath(c->file), c->size);
            for (size_t i = 0; i < std::size(steps); ++i) {
                const Step& s = steps[(i + round) % std::size(steps)];
                w.mnuzoomreset_Click();
                s.in ? w.mnuzoomin_Click() : w.mnuzoomout_Click();
                w.scrollpic->setZoom(s.from);
                settle(30);
                QElapsedTimer timer;
                timer.start();
                clickViewer(w.scrollpic);
                QCoreApplication::processEvents(); // the paint the new zoom asked for
                xRoundTrip();
                const double ms = msSince(timer);
                if (w.scrollpic->zoom() != s.from + (s.in ? 20 : -20))
                    fail(QStringLiteral("the click did not step the zoom"));
                if (round == 0 && !bench::screenShows(w.scrollpic))
                    fail(QStringLiteral(
                        "the screen does not show the new zoom when the step is timed as done"));
                if (round > 0)
                    samples[c->key][s.name].push_back(ms);
            }
            w.mnuzoomreset_Click();
        }
    }
    for (const auto& [picture, bySteps] : samples)
        for (const auto& [step, values] : bySteps)
            bench::emitSeries(QStringLiteral("zoom"), picture, step, values);
    return 0;
}

QJsonObject memoryFields(const bench::Memory& before, const bench::Memory& after, qint64 decoded) {
    return {{QStringLiteral("rss_before"), double(before.rss)},
            {QStringLiteral("rss_after"), double(after.rss)},
            {QStringLiteral("peak_rss"), double(after.peakRss)},
            {QStringLiteral("heap_before"), double(before.heap)},
            {QStringLiteral("heap_after"), double(after.heap)},
            {QStringLiteral("decoded"), double(decoded)}};
}

int runMemory(const QString& appFolder, const QString& dir) {
    Harness h(appFolder);
    h.start();
    ChartWindow& w = h.window();
    settle(500);
    const bench::Memory before = bench::readMemory();
    h.selectPicture(QDir(dir).filePath(bigPicture().file), bigPicture().size);
    settle(500);
    const QImage& shown = w.scrollpic->picture();
    const qint64 decoded = shown.sizeInBytes();
    QJsonObject fields = memoryFields(before, bench::readMemory(), decoded);
    fields.insert(QStringLiteral("format"), int(shown.format()));
    bench::emitRecord(QStringLiteral("memory"), QStringLiteral("shown at 100 %"), fields);

    w.mnubest_Click();
    settle(500);
    bench::emitRecord(QStringLiteral("memory"), QStringLiteral("shown at best fit"),
                      memoryFields(before, bench::readMemory(), decoded));
    w.mnuzoomreset_Click();
    w.scrollpic->setZoom(40);
    settle(500);
    bench::emitRecord(QStringLiteral("memory"), QStringLiteral("shown at 40 %"),
                      memoryFields(before, bench::readMemory(), decoded));
    return 0;
}

int runLeak(const QString& appFolder, const QString& dir, int count) {
    Harness h(appFolder);
    h.start();
    const QString picture = QDir(dir).filePath(smallJpeg().file);
    const QString pdf = QDir(dir).filePath(kPdfs[0].file);
    // Read after every selection: the resident size jumps by a whole picture as malloc keeps or
    // gives back a freed one, so single readings say little. After the 50th and the last
    // selection malloc is also told to give back what it keeps (malloc_trim): what stays
    // resident then is what the program holds. The readings go to vectors reserved beforehand,
    // so that the bench's own records do not grow the heap.
    std::vector<double> rss, heap, trimmed;
    rss.reserve(count);
    heap.reserve(count);
    trimmed.reserve(2);
    QElapsedTimer total;
    total.start();
    for (int i = 1; i <= count; ++i) {
        if (i % 2)
            h.selectPicture(picture, smallJpeg().size);
        else
            h.selectPdf(pdf, kPdfs[0].pages);
        const bench::Memory m = bench::readMemory();
        rss.push_back(double(m.rss));
        heap.push_back(double(m.heap));
        if (i == 50 || i == count) {
            malloc_trim(0);
            trimmed.push_back(double(bench::readMemory().rss));
        }
    }
    bench::emitRecord(QStringLiteral("leak"), QStringLiteral("alternating picture and PDF"),
                      {{QStringLiteral("rss"), bench::toJson(rss)},
                       {QStringLiteral("heap"), bench::toJson(heap)},
                       {QStringLiteral("trimmed"), bench::toJson(trimmed)},
                       {QStringLiteral("seconds"), total.elapsed() / 1000.0}});
    return 0;
}

} // namespace

// glibc serves a large block from the heap once a block of its size has been freed (its mmap
// threshold follows freed blocks up to 32 MiB), and a decode into memory already touched is
// then faster by the page faults of a whole picture (20 ms for a 2500 x 3300 BMP). Which
// variant meets which heap would decide the comparison; a fixed threshold gives every picture
// fresh pages, as the first decode in a process gets.
void freshPagesForEveryPicture() {
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QImageReader::setAllocationLimit(platform::kPictureAllocationLimitMiB);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("fixtures") && args.size() == 3)
        return runFixtures(args[2]);
    if (mode == QLatin1String("select") && args.size() == 5) {
        freshPagesForEveryPicture();
        return runSelect(args[2], args[3], args[4].toInt());
    }
    if (mode == QLatin1String("zoom") && args.size() == 5) {
        freshPagesForEveryPicture();
        return runZoom(args[2], args[3], args[4].toInt());
    }
    if (mode == QLatin1String("memory") && args.size() == 4)
        return runMemory(args[2], args[3]);
    if (mode == QLatin1String("leak") && args.size() == 5)
        return runLeak(args[2], args[3], args[4].toInt());
    std::fprintf(stderr, "usage: chart_bench fixtures DIR | select|zoom APP_FOLDER DIR ROUNDS | "
                         "memory APP_FOLDER DIR | leak APP_FOLDER DIR COUNT\n");
    return 2;
}
