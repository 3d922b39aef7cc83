#pragma once
// File-open and file-save dialogs behind a seam, so tests answer them without a window.
#include <QString>

#include <optional>

class QWidget;

namespace platform {

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // `filter` is "description|patterns" entries separated by "|". Returns the chosen full
    // path, or nothing when the user cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& filter,
                                            const QString& initialFile) = 0;
    // Asks before overwriting an existing file.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& filter,
                                            const QString& initialFile) = 0;
};

// Qt's own (non-native) file dialog; patterns match extensions in any letter case.
class QtFileDialogs final : public FileDialogs {
  public:
    std::optional<QString> openFile(QWidget* parent, const QString& filter,
                                    const QString& initialFile) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& filter,
                                    const QString& initialFile) override;
};

} // namespace platform
