#pragma once
// A file that lives only in memory (memfd) but has a path the parsers can open like any file,
// so the fuzz targets never touch the disk and leave nothing behind.
#include "fuzz_check.h"

#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

class MemoryFile {
  public:
    MemoryFile() : m_fd(::memfd_create("farovane-fuzz", MFD_CLOEXEC)) {
        FUZZ_CHECK(m_fd >= 0);
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~MemoryFile() { ::close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& path() const { return m_path; }

    void setContents(std::string_view bytes) {
        FUZZ_CHECK(::ftruncate(m_fd, 0) == 0);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            FUZZ_CHECK(n > 0);
            done += static_cast<std::size_t>(n);
        }
    }

  private:
    int m_fd;
    std::string m_path;
};
