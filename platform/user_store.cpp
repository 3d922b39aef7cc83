#include "user_store.h"
namespace platform {
FileUserStore::FileUserStore(QString folder) : m_folder(std::move(folder)) {}
QString FileUserStore::defaultFolder() { return {}; }
QString FileUserStore::GetSetting(const QString&, const QString&, const QString&, const QString& d) { return d; }
void FileUserStore::SaveSetting(const QString&, const QString&, const QString&, const QString&) {}
QString FileUserStore::fileFor(const QString&) const { return {}; }
} // namespace platform
