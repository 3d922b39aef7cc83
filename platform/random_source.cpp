#include "random_source.h"
namespace platform {
void ClockSeededRandom::Randomize() {}
double ClockSeededRandom::Rnd() { return 0.0; }
} // namespace platform
