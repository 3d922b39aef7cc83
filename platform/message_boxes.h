#pragma once
// Message boxes behind a seam, so tests answer them without a window blocking.
#include <QString>

class QWidget;

namespace platform {

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // A modal box with `text`, titled `title`, only an OK button and no icon.
    virtual void MsgBox(QWidget* parent, const QString& text, const QString& title) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
  public:
    void MsgBox(QWidget* parent, const QString& text, const QString& title) override;
};

} // namespace platform
