#include "tip_rules.h"

#include <algorithm>
#include <climits>

namespace tip_rules {

std::vector<std::string> splitTipLines(const std::string& bytes) {
    std::vector<std::string> tips;
    // Every tip but possibly the last ends at a CR: counting them first spares the
    // re-allocations on big files.
    tips.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r')) + 1);
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t cr = bytes.find('\r', start);
        if (cr == std::string::npos) {
            tips.emplace_back(bytes, start);
            break;
        }
        tips.emplace_back(bytes, start, cr - start);
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return tips;
}

int pickTipPosition(std::size_t count, double r) {
    const double position = static_cast<double>(count) * r + 1.0;
    const double last = static_cast<double>(std::max<std::size_t>(count, 1));
    if (!(position >= 1.0)) // also a NaN from a broken generator
        return 1;
    return static_cast<int>(std::min({position, last, static_cast<double>(INT_MAX)}));
}

} // namespace tip_rules
