#pragma once
// The tip dialog's rule that needs no window: which tip a random fraction picks.
#include <cstddef>

namespace tip_rules {

// The position (from 1) of the tip that the fraction r (0 <= r < 1) picks from `count` tips:
// the whole part of count * r + 1, computed in double. 1 for an empty list. A sum that
// rounds up to count + 1 (r just below 1) gives count, so the position is always valid.
int pickTipPosition(std::size_t count, double r);

} // namespace tip_rules
