/*
 * Supports benchmarks of a Qt GUI on X11: it times work, waits for the window and the X server to
 * catch up, reads process memory and prints results. Waiting combines Qt's event loop, which
 * delivers events and repaints, with a round trip to the server, which shows that the requests
 * sent have been handled. Results leave as one compact JSON object per line on stdout.
 */
#include "bench_support.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWidget>

#include <malloc.h>
#include <xcb/xcb.h>

#include <cstdio>

namespace bench {

double msSince(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// Without an application or an X11 connection this returns at once, having waited for nothing.
void xRoundTrip() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    // Any request with a reply will do: the server answers it after everything sent before.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Renders the widget afresh and compares that with the root window's pixels at the same place, so
// another window on top makes it false.
bool screenShows(QWidget* widget) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* c = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    // The server refuses a rectangle reaching past the screen edge; the reply is then null and the
    // result false.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(at.x()), int16_t(at.y()),
                      uint16_t(painted.width()), uint16_t(painted.height()), ~0u),
        nullptr);
    if (!reply)
        return false;
    // The length check keeps the indexing below inside the reply: 100 by 50 pixels must give 20000
    // bytes.
    bool same = reply->depth == 24 && xcb_get_image_data_length(reply) == int(painted.sizeInBytes());
    if (same) {
        // A depth-24 Z pixmap is 32 bits a pixel, the layout of Format_RGB32 but for the unused byte.
        const auto* shown = reinterpret_cast<const quint32*>(xcb_get_image_data(reply));
        for (int y = 0; same && y < painted.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(painted.constScanLine(y));
            for (int x = 0; same && x < painted.width(); ++x)
                same = (shown[y * painted.width() + x] & 0xffffff) == (line[x] & 0xffffff);
        }
    }
    free(reply);
    return same;
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    xRoundTrip();
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. A slow event handler can overrun the limit, as time is checked only between passes.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // A short timer wakes the loop should no event come.
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

Memory readMemory() {
    Memory m;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // "VmRSS:    2048 kB" simplifies to three fields; field 1 is 2048, giving 2097152
            // bytes.
            auto kib = [&line] { return line.simplified().split(' ').value(1).toLongLong() * 1024; };
            if (line.startsWith("VmRSS:"))
                m.rss = kib();
            else if (line.startsWith("VmHWM:"))
                m.peakRss = kib();
        }
    }
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps directly are counted only in hblkhd, so both are summed.
    m.heap = qint64(info.uordblks + info.hblkhd);
    return m;
}

namespace {
void print(const QJsonObject& object) {
    std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    // Flushing gets each record out even if the process later crashes while stdout is a pipe.
    std::fflush(stdout);
}
} // namespace

QJsonArray toJson(const std::vector<double>& values) {
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

void emitSeries(const QString& group, const QString& name, const QString& variant,
                const std::vector<double>& samples, const QJsonObject& extra) {
    // Starting from the extra values lets the fixed keys win: a "name" in extra is overwritten.
    QJsonObject o = extra;
    o.insert(QStringLiteral("group"), group);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("variant"), variant);
    o.insert(QStringLiteral("samples"), toJson(samples));
    print(o);
}

void emitRecord(const QString& group, const QString& name, const QJsonObject& values) {
    QJsonObject o = values;
    o.insert(QStringLiteral("group"), group);
    o.insert(QStringLiteral("name"), name);
    print(o);
}

} // namespace bench
