/*
 * Draws random seeds that are never zero. A loop redraws until the source gives a nonzero value,
 * and one process-wide generator is seeded once from the system's random device.
 */
#include "views/common/pane.h"

#include <random>

namespace views {

uint64_t RollSeedFrom(const std::function<uint64_t()>& source) {
  uint64_t s = 0;
  while (s == 0) s = source();
  return s;
}

uint64_t RollSeed() {
  static std::mt19937_64 rng{std::random_device{}()};
  return RollSeedFrom([] { return rng(); });
}

}  // namespace views
