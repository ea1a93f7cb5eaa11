#pragma once
// A formatted tooltip text kept from frame to frame and made again only when
// what it is made from changes, so that resting the pointer on a control
// allocates nothing frame after frame. Callers put the translated format in
// the key (its address changes with the language). Main thread only.
#include <string>
#include <string_view>

namespace ui {

class tipMemo {
 public:
  // The text for the key parts, made by make() when they differ from the
  // last call's.
  template <class Make>
  std::string_view get(std::string_view a, std::string_view b, std::string_view c, Make&& make) {
    if (!same(a, b, c)) {
      key_.assign(a).append(1, kSep).append(b).append(1, kSep).append(c);
      text_ = make();
    }
    return text_;
  }
  // A pointer's bytes as a key part.
  static std::string_view addr(const void* const& p) {
    return {reinterpret_cast<const char*>(&p), sizeof p};
  }

 private:
  static constexpr char kSep = '\x1f';
  bool same(std::string_view a, std::string_view b, std::string_view c) const {
    const std::string_view k = key_;
    if (k.size() != a.size() + b.size() + c.size() + 2) return false;
    return k.substr(0, a.size()) == a && k[a.size()] == kSep && k.substr(a.size() + 1, b.size()) == b &&
           k[a.size() + 1 + b.size()] == kSep && k.substr(a.size() + b.size() + 2) == c;
  }
  std::string key_ = "\x1f\x1f-";  // matches no key parts
  std::string text_;
};

}  // namespace ui
