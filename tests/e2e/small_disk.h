#pragma once
// A small file system of the test's own (tmpfs) mounted for as long as it lives, which the
// test fills up to the last block: a full disk under the program's feet. Mounting needs the
// privilege to do so; without it the disk is not there and the test says so.
#include <QString>

class SmallDisk {
  public:
    SmallDisk(QString mountPoint, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    // Writes a filler file until the file system refuses another byte; true when it did.
    bool fill();

  private:
    QString m_mountPoint;
    bool m_mounted = false;
    QString m_error;
};
