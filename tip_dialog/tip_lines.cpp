#include "tip_lines.h"

#include <algorithm>
#include <cstring>

TipLines::TipLines(std::string bytes) : m_bytes(std::move(bytes)) {
    const char* data = m_bytes.data();
    const std::size_t n = m_bytes.size();
    // Every tip but possibly the last ends at a CR: counting them first spares the
    // re-allocations on big files.
    m_starts.reserve(static_cast<std::size_t>(std::count(m_bytes.begin(), m_bytes.end(), '\r')) + 1);
    std::size_t start = 0;
    while (start < n) {
        m_starts.push_back(start);
        const void* cr = std::memchr(data + start, '\r', n - start);
        if (!cr)
            break;
        start = static_cast<std::size_t>(static_cast<const char*>(cr) - data) + 1;
        if (start < n && data[start] == '\n')
            ++start;
    }
}

std::string_view TipLines::operator[](std::size_t index) const {
    const std::size_t start = m_starts[index];
    std::size_t end = index + 1 < m_starts.size() ? m_starts[index + 1] : m_bytes.size();
    // A tip holds no CR, so a line end can only stand right before the next tip (or the
    // end of the file): a CR, or a CR LF.
    if (end > start && m_bytes[end - 1] == '\r')
        end -= 1;
    else if (end >= start + 2 && m_bytes[end - 1] == '\n' && m_bytes[end - 2] == '\r')
        end -= 2;
    return std::string_view(m_bytes).substr(start, end - start);
}

std::vector<std::string> splitTipLines(const std::string& bytes) {
    const TipLines lines(bytes);
    std::vector<std::string> tips;
    tips.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        tips.emplace_back(lines[i]);
    return tips;
}
