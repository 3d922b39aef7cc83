#include "atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Longest name a folder entry may have; the temporary name is cut to fit.
constexpr std::size_t kMaxNameLength = NAME_MAX;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A symbolic link stays a link: the file it points to is the one replaced.
std::string resolveLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return path;
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    return path;
}

std::string tempNameFor(const std::string& target, std::uint64_t salt) {
    static std::atomic<unsigned> counter{0};
    std::string suffix = ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                         std::to_string(salt % 1000000007ULL);
    std::string base = baseNameOf(target);
    // Hidden, so a folder listing does not show it during the short time it exists.
    const std::size_t room = kMaxNameLength - 1 - suffix.size();
    if (base.size() > room)
        base.resize(room);
    return folderOf(target) + "/." + base + suffix;
}

bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder itself is on disk.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool AtomicFileWriter::writeAtomically(const std::string& path, const std::string& bytes) {
    if (path.empty())
        return false;
    const std::string target = resolveLinks(path);

    struct stat old;
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    // A folder or a device is not ours to replace.
    if (hadOld && !S_ISREG(old.st_mode))
        return false;
    // A file the user made read-only stays as it is, as it would for a write in place.
    if (hadOld && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return false;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The clock only spreads the names; O_EXCL is what makes the name ours.
        temp = tempNameFor(
            target, static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        // 0666 lets the umask decide, as for any new file the user creates.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = true;
    if (hadOld) {
        // Only succeeds for a privileged user; everyone else owns what they write anyway.
        // Before the mode, because a change of owner clears the set-id bits.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(fd, old.st_uid, old.st_gid);
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    try {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            bytes.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
    } catch (const std::exception&) {
        // A file larger than memory is as unreadable as a missing one.
        ok = false;
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

} // namespace platform
