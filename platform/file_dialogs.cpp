#include "file_dialogs.h"
namespace platform {
std::optional<QString> QtFileDialogs::openFile(QWidget*, const QString&, const QString&) { return std::nullopt; }
std::optional<QString> QtFileDialogs::saveFile(QWidget*, const QString&, const QString&) { return std::nullopt; }
} // namespace platform
