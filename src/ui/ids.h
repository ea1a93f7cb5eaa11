#pragma once
// Widget ids. An id is any dotted string; an id scope stands for itself and
// every id that continues it after a dot ("pane3" holds "pane3.sb" but not
// "pane30"). Derived ids ("%s.item%d", key + ".x") are composed in an IdBuf
// on the stack, so that an idle frame allocates nothing.
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace ui {

// id equals scope, or continues it after a dot.
constexpr bool InScope(std::string_view id, std::string_view scope) {
  if (id.size() == scope.size()) return id == scope;
  return id.size() > scope.size() && id[scope.size()] == '.' && id.substr(0, scope.size()) == scope;
}
// The context's own copy of the test.
constexpr bool inScope(std::string_view id, std::string_view scope) { return InScope(id, scope); }

// A short text built on the stack; texts longer than the buffer move to the
// heap rather than being cut.
class IdBuf {
 public:
  IdBuf() = default;
  explicit IdBuf(std::string_view s) { Add(s); }
  IdBuf(const IdBuf&) = delete;
  IdBuf& operator=(const IdBuf&) = delete;

  IdBuf& Add(std::string_view s) {
    if (heap_.empty() && n_ + s.size() <= buf_.size()) {
      std::memcpy(buf_.data() + n_, s.data(), s.size());
      n_ += s.size();
    } else {
      if (heap_.empty()) heap_.assign(buf_.data(), n_);
      heap_.append(s);
    }
    return *this;
  }
  IdBuf& Add(long long v) {
    char tmp[24];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    return Add(std::string_view(tmp, size_t(r.ptr - tmp)));
  }
  IdBuf& Add(int v) { return Add(static_cast<long long>(v)); }

  std::string_view View() const { return heap_.empty() ? std::string_view(buf_.data(), n_) : heap_; }
  operator std::string_view() const { return View(); }

 private:
  std::array<char, 120> buf_{};
  size_t n_ = 0;
  std::string heap_;
};

}  // namespace ui
