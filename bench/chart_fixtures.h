#pragma once
// The charts the benchmarks show, made on the spot: pictures drawn like a scanned approach
// chart and vector PDF pages drawn like a busy chart.
#include <QSize>
#include <QString>

namespace bench {

// Writes a chart picture of `size` as JPEG ("jpg"), BMP ("bmp") or, through ImageMagick's
// convert (Qt cannot write GIF), GIF ("gif"). Returns false when the file could not be made.
bool writeChartPicture(const QString& path, QSize size, const QString& format);

// Writes an A4 vector chart PDF of `pages` pages, each about as busy as a real approach chart.
bool writeChartPdf(const QString& path, int pages);

} // namespace bench
