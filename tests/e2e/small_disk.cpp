/*
 * Mounts a tmpfs of a given size in the constructor, fills it on request with one file of zeros,
 * and detaches it in the destructor if the mount worked.
 */
#include "small_disk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(QString mountPoint, qint64 bytes) : m_mountPoint(std::move(mountPoint)) {
    QDir().mkpath(m_mountPoint);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", 0, options.constData()) == 0)
        m_mounted = true;
    else
        m_error = QString::fromLocal8Bit(std::strerror(errno));
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH takes the mount away even while files on it are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
}

bool SmallDisk::fill() {
    const QByteArray filler = QFile::encodeName(m_mountPoint + QStringLiteral("/filler"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    bool full = false;
    for (;;) {
        const ssize_t n = ::write(fd, block, sizeof block);
        // An interruption by a signal is not a failure: the block is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Only ENOSPC counts as full; another error or a write of nothing gives false.
            full = n < 0 && errno == ENOSPC;
            break;
        }
    }
    // The last partial block too, byte by byte.
    while (full && ::write(fd, block, 1) == 1) {
    }
    ::close(fd);
    return full;
}
