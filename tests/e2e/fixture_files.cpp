/*
 * Puts test files together as byte arrays: GIF, BMP header, PDF and view text are written out by
 * hand, other picture formats go through Qt's image writer. The functions share no state and may
 * be called in any order; a caller chains them by passing one result on, such as a JPEG to
 * truncatedJpeg. Only passwordProtectedPdf touches the disk and runs another program, and it
 * reports failure as an empty array.
 */
#include "fixture_files.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <QFile>

namespace fixtures {

namespace {

// Qt reads GIF but does not write it. One colour needs no compression: every pixel is sent as
// a clear code and the colour's code, so the code table never grows past 3-bit codes.
QByteArray solidGif(QSize size, QColor colour) {
    QByteArray out = "GIF89a";
    auto put16 = [&out](int v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    put16(size.width());
    put16(size.height());
    out += char(0x80); // a global colour table of 2 entries
    out += char(0);
    out += char(0);
    out += char(colour.red());
    out += char(colour.green());
    out += char(colour.blue());
    out += QByteArray(3, '\0');
    out += ',';
    put16(0);
    put16(0);
    put16(size.width());
    put16(size.height());
    out += char(0);
    const int minimumCodeSize = 2, clear = 4, end = 5;
    out += char(minimumCodeSize);
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Codes are packed from the lowest bit up: clear, 0, clear gives 4 | 0 << 3 | 4 << 6 = 260, so
    // byte 4 goes out and one bit, a 1, waits for the next code.
    auto code = [&](int c) {
        bits |= quint32(c) << count;
        count += 3;
        while (count >= 8) {
            data += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (qint64 i = 0; i < qint64(size.width()) * size.height(); ++i) {
        code(clear);
        code(0);
    }
    code(end);
    if (count > 0)
        data += char(bits & 0xFF);
    // A block's length is one byte, so the data is cut into pieces of at most 255; 300 x 400
    // pixels give 90001 bytes, which is 352 full blocks and one of 241. The empty block after them
    // ends the picture data.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0);
    out += ';';
    return out;
}

} // namespace

QByteArray solidPicture(QSize size, QColor colour, const char* format) {
    if (qstrcmp(format, "GIF") == 0)
        return solidGif(size, colour);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

QByteArray truncatedJpeg(const QByteArray& jpeg, double keep) {
    const qsizetype scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2)); // start of scan
    if (scan < 0)
        return jpeg.left(jpeg.size() / 2);
    // The segment's length is big-endian and counts its own two bytes but not the marker, so a
    // length of 12 puts the coded data at scan + 14.
    const qsizetype data = scan + 2 + ((uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]));
    return jpeg.left(data + qsizetype((jpeg.size() - data) * keep));
}

QByteArray bmpHeaderOnly(int width, int height) {
    QByteArray h(54, '\0');
    auto put16 = [&h](int at, quint16 v) { qToLittleEndian(v, h.data() + at); };
    auto put32 = [&h](int at, quint32 v) { qToLittleEndian(v, h.data() + at); };
    // Rows are padded to a multiple of 4 bytes: width 3 gives 9, stored as 12. The sizes are
    // 32-bit, and 20000 x 20000 still fits with 1200000000 bytes.
    const quint32 rowBytes = (quint32(width) * 3 + 3) & ~3u;
    const quint32 imageBytes = rowBytes * quint32(height);
    h[0] = 'B';
    h[1] = 'M';
    put32(2, 54 + imageBytes); // the file size the header claims
    put32(10, 54);             // pixels start right after the header
    put32(14, 40);             // BITMAPINFOHEADER
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);  // planes
    put16(28, 24); // bits per pixel
    put32(30, 0);  // BI_RGB
    put32(34, imageBytes);
    put32(38, 3780);
    put32(42, 3780);
    return h;
}

QByteArray solidPdf(QColor colour, QSize page) {
    const QByteArray content = QStringLiteral("%1 %2 %3 rg 0 0 %4 %5 re f")
                                   .arg(colour.redF())
                                   .arg(colour.greenF())
                                   .arg(colour.blueF())
                                   .arg(page.width())
                                   .arg(page.height())
                                   .toLatin1();
    // An object's number is its place in this list plus one, and the references such as 2 0 R rely
    // on that order.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        QStringLiteral("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %1 %2] /Contents 4 0 R >>")
            .arg(page.width())
            .arg(page.height())
            .toLatin1(),
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Each entry must be exactly 20 bytes, hence the space before the newline; entry 0 is the head
    // of the free list, so the count is one more than the objects.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray damagedPdf() {
    QByteArray out = "%PDF-1.4\n";
    quint32 x = 12345;
    for (int i = 0; i < 4000; ++i) {
        // The fixed seed and wrapping 32-bit arithmetic give the same bytes on every run; the top
        // byte is taken because the low bits of such a generator repeat quickly.
        x = x * 1103515245u + 12345u;
        out += char(x >> 24);
    }
    return out;
}

QByteArray passwordProtectedPdf(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.pdf"));
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    // Closing flushes the bytes to the file before qpdf opens it.
    f.close();
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), QStringLiteral("pilot"), QStringLiteral("owner"),
                QStringLiteral("256"), QStringLiteral("--"), in, out});
    if (!qpdf.waitForFinished(20000) || qpdf.exitCode() != 0)
        return {};
    QFile result(out);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

QByteArray binaryBytes(int size) {
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char(i & 0xFF);
    return out;
}

QByteArray viewFile(const std::array<QString, 4>& captions, const std::array<QString, 4>& paths) {
    QByteArray out = "Farovane view 1\n";
    for (int slot = 0; slot < 4; ++slot) {
        out += "tab" + QByteArray::number(slot + 1) + ".caption=" + captions[slot].toUtf8() + '\n';
        out += "tab" + QByteArray::number(slot + 1) + ".path=" + paths[slot].toUtf8() + '\n';
    }
    return out;
}

} // namespace fixtures
