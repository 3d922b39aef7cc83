/*
 * Takes write access to a path away in the constructor, remembers the old mode, and gives it back
 * in the destructor; effective() tries a real write open, since mode bits alone say little for
 * root.
 */
#include "read_only_guard.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool setImmutable(const QByteArray& path, bool on) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // The other flags are kept by changing only this bit.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

ReadOnlyGuard::ReadOnlyGuard(QString path, bool immutable) : m_path(std::move(path)) {
    const QByteArray name = QFile::encodeName(m_path);
    struct stat st;
    // For a missing path m_mode stays 0 and the destructor changes nothing.
    if (::stat(name.constData(), &st) != 0)
        return;
    // 0644 is remembered and becomes 0444.
    m_mode = st.st_mode & 07777;
    ::chmod(name.constData(), m_mode & ~0222u);
    if (immutable && ::geteuid() == 0)
        m_immutable = setImmutable(name, true);
}

ReadOnlyGuard::~ReadOnlyGuard() {
    const QByteArray name = QFile::encodeName(m_path);
    // The flag goes first, because an immutable file refuses chmod.
    if (m_immutable)
        setImmutable(name, false);
    if (m_mode)
        ::chmod(name.constData(), m_mode);
}

bool ReadOnlyGuard::effective() const {
    const QByteArray name = QFile::encodeName(m_path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        const QByteArray probe = name + "/.write-probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }
    // Opened without O_TRUNC, so the content stays as it is.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}
