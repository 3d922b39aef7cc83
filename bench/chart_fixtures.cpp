#include "chart_fixtures.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

// Draws what a chart holds over `area` (device pixels): tinted terrain areas, contour-like
// polylines, a grid, airways and small labels. Counts scale with the area so that a large
// chart is as busy per square inch as a small one.
void drawChart(QPainter& painter, QRect area, quint32 seed, double pixelsPerMm) {
    QRandomGenerator random(seed);
    const double megapixels = double(area.width()) * area.height() / 1e6;
    const int w = area.width(), h = area.height();
    auto at = [&](int x, int y) { return area.topLeft() + QPoint(x, y); };
    painter.fillRect(area, QColor(250, 247, 236));
    painter.setRenderHint(QPainter::Antialiasing);

    // Terrain tints.
    for (int i = 0; i < int(12 * megapixels) + 4; ++i) {
        QPolygon blob;
        const QPoint centre = at(random.bounded(w), random.bounded(h));
        const int radius = int(random.bounded(20, 90) * pixelsPerMm);
        for (int n = 0; n < 12; ++n) {
            const double angle = n * 3.14159265 / 6;
            const int r = radius * random.bounded(60, 101) / 100;
            blob << centre + QPoint(int(r * std::cos(angle)), int(r * std::sin(angle)));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv(30 + random.bounded(60), 40 + random.bounded(40), 235));
        painter.drawPolygon(blob);
    }
    painter.setBrush(Qt::NoBrush);

    // Contours and tracks: short random walks.
    for (int i = 0; i < int(220 * megapixels); ++i) {
        QPolygon line;
        QPoint p = at(random.bounded(w), random.bounded(h));
        const int step = int(std::max(2.0, 4 * pixelsPerMm));
        for (int n = 0; n < 8; ++n) {
            line << p;
            p += QPoint(random.bounded(-step, step + 1), random.bounded(-step, step + 1));
        }
        painter.setPen(QPen(QColor::fromHsv(i * 37 % 360, 150, 130), 1 + i % 3));
        painter.drawPolyline(line);
    }

    // Grid.
    painter.setPen(QPen(QColor(120, 140, 170), std::max(1.0, pixelsPerMm / 4)));
    const int cell = std::max(20, int(25 * pixelsPerMm));
    for (int x = cell; x < w; x += cell)
        painter.drawLine(at(x, 0), at(x, h - 1));
    for (int y = cell; y < h; y += cell)
        painter.drawLine(at(0, y), at(w - 1, y));

    // Airways between fixes.
    painter.setPen(QPen(QColor(20, 40, 120), std::max(1.0, pixelsPerMm / 2)));
    for (int i = 0; i < int(6 * megapixels) + 6; ++i)
        painter.drawLine(at(random.bounded(w), random.bounded(h)), at(random.bounded(w), random.bounded(h)));

    // Fix names and frequencies.
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(std::max(8, int(2.2 * pixelsPerMm)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < int(110 * megapixels); ++i)
        painter.drawText(at(random.bounded(w), random.bounded(h)),
                         QStringLiteral("FIX%1 %2.%3")
                             .arg(i % 1000, 3, 10, QLatin1Char('0'))
                             .arg(108 + i % 10)
                             .arg(i % 100, 2, 10, QLatin1Char('0')));
}

} // namespace

bool writeChartPicture(const QString& path, QSize size, const QString& format) {
    QImage picture(size, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        // A chart scanned at 300 dpi: about 11.8 pixels a millimetre.
        drawChart(painter, picture.rect(), 2025, 11.8);
    }
    if (format == QLatin1String("jpg"))
        return picture.save(path, "JPG", 90);
    if (format == QLatin1String("bmp"))
        return picture.save(path, "BMP");
    if (format == QLatin1String("gif")) {
        const QString bmp = path + QStringLiteral(".bmp");
        if (!picture.save(bmp, "BMP"))
            return false;
        const int status = QProcess::execute(QStringLiteral("convert"), {bmp, path});
        QFile::remove(bmp);
        return status == 0 && QFile::exists(path);
    }
    return false;
}

bool writeChartPdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    // At 300 dpi an A4 page is 8.7 megapixels: about 1,900 tracks and 950 labels, like a busy
    // approach chart.
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        drawChart(painter, QRect(0, 0, writer.width(), writer.height()), 2025 + i, 11.8);
    }
    return painter.end();
}

} // namespace bench
