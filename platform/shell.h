#pragma once
// Opening a document, page or address with the desktop's own handler.
#include <QString>

namespace platform {

constexpr int SW_SHOWNORMAL = 1;

class Shell {
  public:
    virtual ~Shell() = default;
    // Opens `file` (a local path or an address such as https://... or mailto:...) with the
    // verb "open". Returns whether the desktop accepted it; callers may ignore it.
    virtual bool ShellExecuteA(void* owner, const QString& verb, const QString& file,
                               const QString& parameters, const QString& directory, int showCommand) = 0;
};

// Hands the target to QDesktopServices (xdg-open on Linux desktops).
class DesktopShell final : public Shell {
  public:
    bool ShellExecuteA(void* owner, const QString& verb, const QString& file, const QString& parameters,
                       const QString& directory, int showCommand) override;
};

} // namespace platform
