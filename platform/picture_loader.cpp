#include "picture_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>
#include <limits>

namespace platform {

namespace {
[[noreturn]] void fail(PictureError::Reason reason, const QString& text) {
    throw PictureError(reason, text.toStdString());
}

// What Qt's allocation check counts: at least 32 bits a pixel.
bool overLimit(const QSize& size) {
    const double bytes = double(size.width()) * size.height() * 4;
    return bytes > double(kPictureAllocationLimitMiB) * 1024 * 1024;
}

// The size a BMP file's header claims. Qt's BMP reader refuses more than 16384 x 16384 pixels
// without telling the size, which would leave a huge chart looking like no picture at all.
QSize bmpClaimedSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(26);
    if (head.size() < 26 || !head.startsWith("BM"))
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    if (qFromLittleEndian<quint32>(bytes + 14) == 12) // the old OS/2 header with 16-bit sides
        return QSize(qFromLittleEndian<quint16>(bytes + 18), qFromLittleEndian<quint16>(bytes + 20));
    const qint32 width = qFromLittleEndian<qint32>(bytes + 18);
    const qint32 height = qFromLittleEndian<qint32>(bytes + 22);
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
        return {};
    return QSize(width, std::abs(height));
}

[[noreturn]] void failTooLarge(const QSize& size, const QString& path) {
    fail(PictureError::Reason::TooLarge, QStringLiteral("Picture too large (%1 x %2 pixels): %3")
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(path));
}
} // namespace

QImage FilePictureLoader::LoadPicture(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        fail(PictureError::Reason::NotFound, QStringLiteral("Picture not found: %1").arg(path));
    if (info.isDir())
        fail(PictureError::Reason::NotAPicture, QStringLiteral("Not a picture but a folder: %1").arg(path));
    if (!info.isReadable())
        fail(PictureError::Reason::NotAPicture, QStringLiteral("Picture cannot be read: %1").arg(path));
    if (info.size() == 0)
        fail(PictureError::Reason::NotAPicture,
             QStringLiteral("Not a picture (the file is empty): %1").arg(path));

    // The limit is global to QImageReader; raising it for our charts harms no other reader.
    QImageReader::setAllocationLimit(kPictureAllocationLimitMiB);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        fail(PictureError::Reason::NotAPicture, QStringLiteral("Not a picture: %1").arg(path));
    // Told from the header, so a huge picture is refused before it is decoded.
    const QSize size = reader.size();
    if (size.isValid() && overLimit(size))
        failTooLarge(size, path);
    QImage picture;
    if (!reader.read(&picture)) {
        if (reader.error() == QImageReader::FileNotFoundError)
            fail(PictureError::Reason::NotFound, QStringLiteral("Picture not found: %1").arg(path));
        if (const QSize claimed = bmpClaimedSize(path); claimed.isValid() && overLimit(claimed))
            failTooLarge(claimed, path);
        fail(PictureError::Reason::NotAPicture,
             QStringLiteral("Not a picture (%1): %2").arg(reader.errorString(), path));
    }
    return picture;
}

} // namespace platform
