#pragma once
// What every chart benchmark needs: wall-clock timing that ends when the X server has drawn
// what was sent, waiting for the event loop to go quiet, the process's memory, and one JSON
// line per measured series for the bench scripts to summarise.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QWidget;

#include <functional>
#include <vector>

namespace bench {

double msSince(const QElapsedTimer& timer);

// Waits until the X server has handled every request sent so far (a round trip), so that a
// flushed back buffer is on the screen. Does nothing off X11.
void xRoundTrip();

// Whether the X server's screen shows exactly what `widget` paints (its grab()), pixel for
// pixel: proof that a measurement's end really had the picture on the screen.
bool screenShows(QWidget* widget);

// Runs the event loop for `ms` milliseconds, then makes a round trip to the X server.
void settle(int ms);

// Runs the event loop until `done` holds or `timeoutMs` passes; returns whether it held.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

struct Memory {
    qint64 rss = 0;     // resident set size, bytes
    qint64 peakRss = 0; // high-water mark of the resident set, bytes
    qint64 heap = 0;    // bytes malloc has handed out and not got back (mmapped blocks included)
};
Memory readMemory();

QJsonArray toJson(const std::vector<double>& values);

// Prints {"group":..., "name":..., "variant":..., "samples":[...], ...extra} on one line.
void emitSeries(const QString& group, const QString& name, const QString& variant,
                const std::vector<double>& samples, const QJsonObject& extra = {});
// Prints {"group":..., "name":..., ...values} on one line.
void emitRecord(const QString& group, const QString& name, const QJsonObject& values);

} // namespace bench
