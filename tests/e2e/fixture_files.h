#pragma once
// The files a user brings, made by the tests: solid-coloured charts (so that a pixel on the
// screen tells which chart is on view), broken and hostile variants of them, view files.
#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

#include <array>

namespace fixtures {

// A picture of one colour in `format` ("BMP", "JPG", "GIF"), as the file's bytes.
QByteArray solidPicture(QSize size, QColor colour, const char* format);

// The first `keep` of the JPEG's entropy-coded data: the headers stay whole, so the decoder
// starts and then runs out of data.
QByteArray truncatedJpeg(const QByteArray& jpeg, double keep);

// A 24-bit BMP header that promises width x height pixels, with no pixel data behind it.
QByteArray bmpHeaderOnly(int width, int height);

// A one-page PDF whose page is filled with `colour`.
QByteArray solidPdf(QColor colour, QSize pageSize = QSize(300, 400));

// A PDF header followed by bytes that are no PDF objects.
QByteArray damagedPdf();

// `pdf` encrypted with a user password (qpdf); empty when qpdf could not do it.
QByteArray passwordProtectedPdf(const QByteArray& pdf);

// Bytes 0..255 over and over, with no line structure: no text file at all.
QByteArray binaryBytes(int size);

// A view file ("Farovane view 1") of the four captions and paths.
QByteArray viewFile(const std::array<QString, 4>& captions, const std::array<QString, 4>& paths);

} // namespace fixtures
