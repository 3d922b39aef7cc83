#pragma once
// Loading BMP, JPEG and GIF pictures from files; the format is told by the content, not the name.
#include <QImage>
#include <QString>

#include <stdexcept>

namespace platform {

// A picture that could not be loaded: missing file, no readable picture, or too large.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Largest decoded picture accepted, in MiB: fits a 16000 x 16000 chart at 32 bits a pixel.
constexpr int kPictureAllocationLimitMiB = 1024;

class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    // Returns the picture or throws PictureError.
    virtual QImage LoadPicture(const QString& path) = 0;
};

class FilePictureLoader final : public PictureLoader {
public:
    QImage LoadPicture(const QString& path) override;
};

} // namespace platform
