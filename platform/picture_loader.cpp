#include "picture_loader.h"
#include <QImageReader>
namespace platform {
QImage FilePictureLoader::LoadPicture(const QString& path) {
    QImageReader reader(path);
    QImage img = reader.read();
    if (img.isNull())
        throw PictureError("cannot load");
    return img;
}
} // namespace platform
