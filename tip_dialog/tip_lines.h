#pragma once
// The tips of one tips file: its bytes and where each tip starts. Plain C++, so it can be
// tested and fuzzed on its own; a file of millions of short lines costs 8 bytes a tip
// beyond its bytes, not a string each.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A line ends at CR LF or at a CR alone; a LF without a CR before it stays in the tip.
// Nothing is trimmed, a blank line is an empty tip, a line end at the very end adds no tip,
// a file of zero bytes holds none, and no byte-order mark is recognised.
class TipLines {
  public:
    TipLines() = default;
    explicit TipLines(std::string bytes);

    std::size_t size() const { return m_starts.size(); }
    // Tip `index` (from 0), without its line end.
    std::string_view operator[](std::size_t index) const;

  private:
    std::string m_bytes;
    std::vector<std::size_t> m_starts;
};

// The tips of a tips file's bytes, in file order, one string each.
std::vector<std::string> splitTipLines(const std::string& bytes);
