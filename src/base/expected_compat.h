/*
 * Supplies std::unexpected, std::unexpect and std::expected for builds whose library lacks them;
 * error.h includes it only when __cpp_lib_expected is undefined. expected<T, E> holds a variant<T,
 * E> whose index 0 is the value and index 1 the error. expected<void, E> holds an optional<E>, and
 * an empty optional means success. Values and errors are read through std::get, so reading the
 * wrong one throws bad_variant_access.
 */
#pragma once
// A small stand-in for std::expected, used only where the standard library
// lacks it (clang 14 with libstdc++ 12, the fuzzing build). It offers the part
// of the interface this program uses; ordinary builds never include it.
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace std {

template <class E>
class unexpected {
 public:
  // The constraint keeps unexpected itself out of this forwarding constructor, so copies and moves
  // use the implicit constructors instead.
  template <class Err = E>
    requires(!is_same_v<remove_cvref_t<Err>, unexpected>)
  constexpr explicit unexpected(Err&& e) : e_(std::forward<Err>(e)) {}
  constexpr const E& error() const& noexcept { return e_; }
  constexpr E& error() & noexcept { return e_; }
  constexpr E&& error() && noexcept { return std::move(e_); }

 private:
  E e_;
};
// Lets Fail write std::unexpected<Error>(e) or deduce E from the argument, as in
// unexpected(Error("x")).
template <class E>
unexpected(E) -> unexpected<E>;

struct unexpect_t {
  explicit unexpect_t() = default;
};
inline constexpr unexpect_t unexpect{};

template <class T, class E>
class expected {
 public:
  using value_type = T;
  using error_type = E;

  // A default-constructed expected holds a value-initialized T, so it reports success.
  constexpr expected() : v_(in_place_index<0>) {}
  // Accepts anything T can be built from, so that return fd; in a function returning Result<int>
  // stores the value; expected itself and in_place_t are excluded so they reach their own
  // overloads.
  template <class U = T>
    requires(!is_same_v<remove_cvref_t<U>, expected> && !is_same_v<remove_cvref_t<U>, in_place_t> &&
             is_constructible_v<T, U>)
  constexpr expected(U&& v) : v_(in_place_index<0>, std::forward<U>(v)) {}
  // Built from an unexpected<G>, the error alternative is constructed from u.error(), so G must
  // convert to E.
  template <class G>
  constexpr expected(const unexpected<G>& u) : v_(in_place_index<1>, u.error()) {}
  template <class G>
  constexpr expected(unexpected<G>&& u) : v_(in_place_index<1>, std::move(u).error()) {}
  template <class... A>
  constexpr explicit expected(in_place_t, A&&... a) : v_(in_place_index<0>, std::forward<A>(a)...) {}

  constexpr bool has_value() const noexcept { return v_.index() == 0; }
  constexpr explicit operator bool() const noexcept { return has_value(); }
  constexpr T& value() & { return std::get<0>(v_); }
  constexpr const T& value() const& { return std::get<0>(v_); }
  constexpr T&& value() && { return std::get<0>(std::move(v_)); }
  constexpr T& operator*() & { return std::get<0>(v_); }
  constexpr const T& operator*() const& { return std::get<0>(v_); }
  constexpr T&& operator*() && { return std::get<0>(std::move(v_)); }
  constexpr T* operator->() { return &std::get<0>(v_); }
  constexpr const T* operator->() const { return &std::get<0>(v_); }
  constexpr E& error() & { return std::get<1>(v_); }
  constexpr const E& error() const& { return std::get<1>(v_); }
  constexpr E&& error() && { return std::get<1>(std::move(v_)); }
  // Returns a copy of the value, or d converted to T when an error is held; the test's
  // value_or("") on a Result<std::string> relies on this conversion.
  template <class U>
  constexpr T value_or(U&& d) const& {
    return has_value() ? **this : static_cast<T>(std::forward<U>(d));
  }
  // Replaces whatever is held, value or error, with a newly built value.
  template <class... A>
  constexpr T& emplace(A&&... a) {
    return v_.template emplace<0>(std::forward<A>(a)...);
  }

 private:
  variant<T, E> v_;
};

template <class E>
class expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  // The empty optional means success, so a default Status is a success.
  constexpr expected() = default;
  template <class G>
  constexpr expected(const unexpected<G>& u) : e_(u.error()) {}
  template <class G>
  constexpr expected(unexpected<G>&& u) : e_(std::move(u).error()) {}

  constexpr bool has_value() const noexcept { return !e_.has_value(); }
  constexpr explicit operator bool() const noexcept { return has_value(); }
  constexpr void value() const {}
  constexpr void operator*() const noexcept {}
  constexpr E& error() & { return *e_; }
  constexpr const E& error() const& { return *e_; }
  constexpr E&& error() && { return std::move(*e_); }

 private:
  optional<E> e_;
};

}  // namespace std
