#pragma once
// Bridges to the rig and the animation for the structural snapshots and the
// canvas resize: copies, equality and shifting, whichever form those types
// offer (an Equal(a, b) taking possibly absent values, a member Equal, or ==).
#include <memory>

namespace doc::detail {

template <class T>
std::unique_ptr<T> cloneOpt(const std::unique_ptr<T>& p) {
  return p ? std::make_unique<T>(*p) : nullptr;
}

// Absent values compare as default (empty) ones.
template <class T>
bool equalOpt(const T* a, const T* b) {
  if constexpr (requires { T::Equal(a, b); }) {
    return T::Equal(a, b);
  } else if constexpr (requires { Equal(a, b); }) {
    return Equal(a, b);
  } else {
    static const T empty{};
    const T& x = a ? *a : empty;
    const T& y = b ? *b : empty;
    if constexpr (requires { x.Equal(y); }) {
      return x.Equal(y);
    } else if constexpr (requires { x == y; }) {
      return x == y;
    } else {
      return true;  // a type with no state of its own
    }
  }
}

template <class T>
void shiftOpt(T* p, int dx, int dy) {
  if constexpr (requires(T& r) { r.Shift(dx, dy); }) {
    if (p) p->Shift(dx, dy);
  }
}

}  // namespace doc::detail
