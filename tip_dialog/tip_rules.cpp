#include "tip_rules.h"

#include <algorithm>
#include <climits>

namespace tip_rules {

int pickTipPosition(std::size_t count, double r) {
    const double position = static_cast<double>(count) * r + 1.0;
    const double last = static_cast<double>(std::max<std::size_t>(count, 1));
    if (!(position >= 1.0)) // also a NaN from a broken generator
        return 1;
    return static_cast<int>(std::min({position, last, static_cast<double>(INT_MAX)}));
}

} // namespace tip_rules
