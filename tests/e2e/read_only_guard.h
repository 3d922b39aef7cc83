#pragma once
// Makes a file or folder read-only for as long as it lives, the way a user or an
// administrator does: write permission taken away and, for a privileged user (whom
// permissions do not stop), the file system's immutable flag set as well.
#include <QString>

class ReadOnlyGuard {
  public:
    // With `immutable` false only the permissions change: read-only for every user but a
    // privileged one.
    explicit ReadOnlyGuard(QString path, bool immutable = true);
    ~ReadOnlyGuard();
    ReadOnlyGuard(const ReadOnlyGuard&) = delete;
    ReadOnlyGuard& operator=(const ReadOnlyGuard&) = delete;

    // Whether this process can no longer change it: where neither way works (a privileged
    // user on a file system without the flag) the test cannot make the case.
    bool effective() const;

  private:
    QString m_path;
    unsigned m_mode = 0;
    bool m_immutable = false;
};
