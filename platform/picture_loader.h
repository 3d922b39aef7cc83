#pragma once
// Loading BMP, JPEG and GIF pictures from files; the format is told by the content, not the name.
#include <QImage>
#include <QString>

#include <stdexcept>

namespace platform {

// A picture that could not be loaded: missing file, no readable picture, or too large.
class PictureError : public std::runtime_error {
  public:
    enum class Reason { NotFound, NotAPicture, TooLarge };

    PictureError(Reason reason, const std::string& what) : std::runtime_error(what), m_reason(reason) {}
    explicit PictureError(const std::string& what) : PictureError(Reason::NotAPicture, what) {}

    Reason reason() const { return m_reason; }

  private:
    Reason m_reason;
};

// Largest decoded picture accepted, in MiB: fits a 16000 x 16000 chart at 32 bits a pixel.
constexpr int kPictureAllocationLimitMiB = 1024;

// The seam through which the windows load chart pictures.
class PictureLoader {
  public:
    virtual ~PictureLoader() = default;
    // Returns the picture or throws PictureError.
    virtual QImage LoadPicture(const QString& path) = 0;
};

// Reads with QImageReader. A picture whose header promises more than kPictureAllocationLimitMiB
// (counted at 32 bits a pixel, as Qt counts) is refused before any pixel memory is taken.
// Truncated JPEG, BMP and GIF files load with the missing part filled in by the decoder.
class FilePictureLoader final : public PictureLoader {
  public:
    QImage LoadPicture(const QString& path) override;
};

} // namespace platform
