#pragma once
// The per-user settings store: text values by application, section and key.
#include <QString>

namespace platform {

class UserStore {
  public:
    virtual ~UserStore() = default;
    virtual QString GetSetting(const QString& appName, const QString& section, const QString& key,
                               const QString& defaultValue) = 0;
    virtual void SaveSetting(const QString& appName, const QString& section, const QString& key,
                             const QString& value) = 0;
};

// One INI file per application in `folder` (by default the user's configuration folder,
// ~/.config/farovane2), written atomically and on disk when SaveSetting returns. Section and
// key names are matched with their letter case; values of any text read back unchanged.
class FileUserStore final : public UserStore {
  public:
    explicit FileUserStore(QString folder);
    static QString defaultFolder();

    QString GetSetting(const QString& appName, const QString& section, const QString& key,
                       const QString& defaultValue) override;
    void SaveSetting(const QString& appName, const QString& section, const QString& key,
                     const QString& value) override;

    QString fileFor(const QString& appName) const;

  private:
    QString m_folder;
};

} // namespace platform
