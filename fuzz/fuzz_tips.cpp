// Fuzzes the tips-file splitter: TipLines and splitTipLines must give exactly the tips of a
// plain byte-by-byte reference split.
#include "fuzz_check.h"
#include "tip_lines.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The rule written the slow, obvious way: CR LF or a CR alone ends a tip, a LF alone is part
// of it, and what follows the last line end is a tip only when it is not empty.
std::vector<std::string> referenceSplit(const std::string& bytes) {
    std::vector<std::string> tips;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            tips.push_back(current);
            current.clear();
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            current += bytes[i];
        }
    }
    if (!current.empty())
        tips.push_back(current);
    return tips;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> expected = referenceSplit(bytes);

    FUZZ_CHECK(splitTipLines(bytes) == expected);

    const TipLines lines(bytes);
    FUZZ_CHECK(lines.size() == expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        FUZZ_CHECK(lines[i] == expected[i]);
    // Asked in reverse too: the lookup must not depend on what was asked before.
    for (std::size_t i = lines.size(); i-- > 0;)
        FUZZ_CHECK(lines[i] == expected[i]);
    return 0;
}
