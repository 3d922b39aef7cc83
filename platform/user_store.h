#pragma once
// The per-user settings store: text values by application, section and key.
#include "atomic_file.h"
#include "profile.h"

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
// ~/.config/farovane2), "[section]" and "key=value" lines in UTF-8 read and written with the
// profile functions: read from disk at every call, replaced atomically and on disk when
// SaveSetting returns. Any value reads back unchanged (line breaks, NULs and backslashes are
// written as \n, \r, \0 and \\). Names match without regard to the case of ASCII letters;
// an empty section or key name stores nothing and reads as the default.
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
    AtomicFileWriter m_writer;
    Profile m_profile{m_writer};
};

} // namespace platform
