#pragma once
// The tip dialog's rules that need no window: how the tips file splits into tips and which
// tip a random fraction picks. Plain C++, so they can be tested and fuzzed on their own.
#include <cstddef>
#include <string>
#include <vector>

namespace tip_rules {

// The tips of a tips file's bytes, in file order. A line ends at CR LF or at a CR alone; a
// LF without a CR before it stays in the tip. Nothing is trimmed, a blank line is an empty
// tip, a line end at the very end adds no tip, and no byte-order mark is recognised.
std::vector<std::string> splitTipLines(const std::string& bytes);

// The position (from 1) of the tip that the fraction r (0 <= r < 1) picks from `count` tips:
// the whole part of count * r + 1, computed in double. 1 for an empty list. A sum that
// rounds up to count + 1 (r just below 1) gives count, so the position is always valid.
int pickTipPosition(std::size_t count, double r);

} // namespace tip_rules
