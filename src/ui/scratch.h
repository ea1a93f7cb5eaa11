#pragma once
// Frame scratch for rows and their texts: memory taken from blocks that are
// kept from frame to frame and handed out again after every Context::Begin
// (ResetFrameScratch), so a pane that describes its rows anew each frame
// touches the heap only while it warms up. Main thread only.
//
//   FrameAlloc(n, align)   raw memory, valid until the next Begin
//   FrameFn<R(A...)>       a callable copied into frame scratch; rows keep
//                          these instead of std::function
//   FrameVec<T>            a growable array in frame scratch
//   KeptText(make, keys…)  a text made once for its keys (a formatted or
//                          plural translation) and reused while they stay
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace ui {

// n bytes aligned to align (a power of two), valid until the next
// Context::Begin. Never null; n == 0 gives a valid one-byte slot.
void* FrameAlloc(size_t n, size_t align);

template <class T>
T* FrameArray(size_t n) {
  static_assert(std::is_trivially_destructible_v<T>, "frame scratch never runs destructors");
  return static_cast<T*>(FrameAlloc(n * sizeof(T), alignof(T)));
}

template <class Sig>
class FrameFn;

// A callable for the current frame. A lambda is copied into frame scratch,
// so a temporary lambda may be passed and called later in the frame. It must
// be trivially copyable: capture by reference, or by value only numbers,
// pointers and views (a std::string or std::function capture does not
// compile — that is the heap work rows must not do). A lambda without
// captures takes no scratch at all.
template <class R, class... A>
class FrameFn<R(A...)> {
 public:
  FrameFn() = default;
  FrameFn(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FrameFn> && !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<R, const std::remove_cvref_t<F>&, A...>)
  FrameFn(F&& f) {  // NOLINT: implicit, so rows take lambdas as they stand
    using Fn = std::remove_cvref_t<F>;
    static_assert(std::is_trivially_copyable_v<Fn> && std::is_trivially_destructible_v<Fn>,
                  "a row's callable captures by reference, or numbers, pointers and views by value");
    if constexpr (std::is_pointer_v<Fn>) {
      if (!f) return;
    }
    if constexpr (std::is_empty_v<Fn> && std::is_default_constructible_v<Fn>) {
      call_ = [](const void*, A... a) -> R { return Fn{}(std::forward<A>(a)...); };
    } else {
      void* p = FrameAlloc(sizeof(Fn), alignof(Fn));
      ::new (p) Fn(std::forward<F>(f));
      obj_ = p;
      call_ = [](const void* o, A... a) -> R { return (*static_cast<const Fn*>(o))(std::forward<A>(a)...); };
    }
  }
  explicit operator bool() const { return call_ != nullptr; }
  R operator()(A... a) const { return call_(obj_, std::forward<A>(a)...); }

 private:
  const void* obj_ = nullptr;
  R (*call_)(const void*, A...) = nullptr;
};

// A growable array in frame scratch for trivially copyable values. Growing
// moves the values to a larger slot (the old one is wasted until the next
// Begin); a copy is a copy of the values, so copies never share storage.
template <class T>
class FrameVec {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  FrameVec() = default;
  FrameVec(const FrameVec& o) { *this = o; }
  FrameVec& operator=(const FrameVec& o) {
    if (this == &o) return *this;
    n_ = cap_ = 0;
    data_ = nullptr;
    reserve(o.n_);
    if (o.n_) std::memcpy(static_cast<void*>(data_), o.data_, o.n_ * sizeof(T));
    n_ = o.n_;
    return *this;
  }
  FrameVec(FrameVec&& o) noexcept : data_(o.data_), n_(o.n_), cap_(o.cap_) { o.data_ = nullptr, o.n_ = o.cap_ = 0; }
  FrameVec& operator=(FrameVec&& o) noexcept {
    data_ = o.data_, n_ = o.n_, cap_ = o.cap_;
    o.data_ = nullptr, o.n_ = o.cap_ = 0;
    return *this;
  }

  void reserve(size_t n) {
    if (n <= cap_) return;
    T* p = FrameArray<T>(n);
    if (n_) std::memcpy(static_cast<void*>(p), data_, n_ * sizeof(T));
    data_ = p;
    cap_ = n;
  }
  void push_back(const T& v) {
    if (n_ == cap_) reserve(cap_ ? 2 * cap_ : 8);
    data_[n_++] = v;
  }
  void clear() { n_ = 0; }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[n_ - 1]; }
  T* begin() { return data_; }
  T* end() { return data_ + n_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + n_; }

 private:
  T* data_ = nullptr;
  size_t n_ = 0, cap_ = 0;
};

// ---- kept texts ----------------------------------------------------------------

// Mixes what a kept text depends on into a key: numbers, enums and texts
// (by content).
struct TextKey {
  uint64_t h = 1469598103934665603ull;
  void Mix(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Add(std::string_view s) {
    const uint64_t n = s.size();
    Mix(&n, sizeof n);
    Mix(s.data(), s.size());
  }
  void Add(const std::string& s) { Add(std::string_view(s)); }
  void Add(const char* s) { Add(std::string_view(s)); }
  template <class V>
    requires(std::is_arithmetic_v<V> || std::is_enum_v<V>)
  void Add(V v) {
    Mix(&v, sizeof v);
  }
};

namespace detail {
// The kept text of key, or null; Keep stores text for key and returns it.
const std::string* FindKept(uint64_t key);
const std::string& Keep(uint64_t key, std::string text);
// The active language's code, mixed into every key.
void AddLanguage(TextKey& k);
std::string_view FrameCopy(std::string_view s);
}  // namespace detail

// The text make() returns, made the first time this call site sees these
// keys in the active language and kept for later frames: a formatted or
// plural translation of a row costs a lookup while nothing it shows
// changes. The view lives in frame scratch (valid until the next Begin).
// The keys must name everything the text depends on besides the language.
template <class Make, class... Keys>
std::string_view KeptText(Make&& make, const Keys&... keys) {
  static const char site = 0;  // one per lambda type, so one per call site
  TextKey k;
  k.Add(reinterpret_cast<uintptr_t>(&site));
  if constexpr (std::is_pointer_v<std::remove_cvref_t<Make>>) k.Add(reinterpret_cast<uintptr_t>(make));
  detail::AddLanguage(k);
  (k.Add(keys), ...);
  const std::string* s = detail::FindKept(k.h);
  if (!s) s = &detail::Keep(k.h, std::string(make()));
  return detail::FrameCopy(*s);
}

}  // namespace ui
