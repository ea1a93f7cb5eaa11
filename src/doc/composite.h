#pragma once
// The arithmetic under Document::Composite's straight-alpha "over": integer
// quotients from float reciprocals, exactly equal to plain divisions.
#include <cstdint>

namespace doc {

// floor(n / d) for integers 1 <= d <= 255 and 0 <= n <= 255 · d, given n
// as a float (exact below 2^24) and rcp = 1.0f / d. Unless n / d is an
// integer it lies at least 1/255 below the next one; the float product errs
// by less than 2^-15, so a bias of 1/512 lifts exact quotients clear of the
// truncation without reaching the next integer.
inline int32_t divByRcp(float n, float rcp) { return int32_t(n * rcp + 0x1p-9f); }

}  // namespace doc
