#include "user_store.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {
QString settingsKey(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}
} // namespace

FileUserStore::FileUserStore(QString folder) : m_folder(std::move(folder)) {}

QString FileUserStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/farovane2");
}

QString FileUserStore::fileFor(const QString& appName) const {
    return m_folder + QLatin1Char('/') + appName + QStringLiteral(".ini");
}

QString FileUserStore::GetSetting(const QString& appName, const QString& section, const QString& key,
                                  const QString& defaultValue) {
    // A fresh QSettings each time: it checks the file on disk, so another instance's write is seen.
    const QSettings settings(fileFor(appName), QSettings::IniFormat);
    const QVariant value = settings.value(settingsKey(section, key));
    if (!value.isValid())
        return defaultValue;
    // A hand-edited value with commas reads back as a list; give the text as it was meant.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void FileUserStore::SaveSetting(const QString& appName, const QString& section, const QString& key,
                                const QString& value) {
    QDir().mkpath(m_folder);
    QSettings settings(fileFor(appName), QSettings::IniFormat);
    settings.setValue(settingsKey(section, key), value);
    // QSettings writes through QSaveFile (a temporary file renamed over the old one); sync
    // puts the value on disk before the caller goes on.
    settings.sync();
}

} // namespace platform
