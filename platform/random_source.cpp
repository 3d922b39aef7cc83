#include "random_source.h"

#include <chrono>

namespace platform {

namespace {

// splitmix64: a fast generator whose outputs pass the usual statistical test batteries,
// and which turns any seed, even a poor one, into a well-mixed sequence.
unsigned long long splitmix64(unsigned long long& state) {
    unsigned long long z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

void ClockSeededRandom::Randomize() {
    // Wall clock and monotonic clock in nanoseconds: two starts never share a seed in practice.
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const auto mono = std::chrono::steady_clock::now().time_since_epoch();
    m_state =
        static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()) ^
        (static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(mono).count())
         << 1);
}

double ClockSeededRandom::Rnd() {
    // The top 53 bits as a fraction: uniform on [0, 1), every value a multiple of 2^-53.
    return static_cast<double>(splitmix64(m_state) >> 11) * 0x1.0p-53;
}

} // namespace platform
